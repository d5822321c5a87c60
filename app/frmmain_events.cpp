#include "app/frmmain.h"
#include "colour/presets.h"

namespace zelquor::app {

// Every handler the window has; no other event of any control is handled.
void frmmain::WireEvents() {
    for (platform::ScrollBar* bar : {&SRed, &SGreen, &SBlue}) {
        bar->onChange = [this] { UpdateFromSliders(); };
        bar->onScroll = [this] { UpdateFromSliders(); };
    }

    cmdChange.onClick = [this] { cmdChange_Click(); };
    Picture1.onMouseDown = [this](const platform::MouseEventArgs&) { Picture1_MouseDown(); };
    Picture1.onMouseUp = [this](const platform::MouseEventArgs&) { Picture1_MouseUp(); };
    Timer1.onTimer = [this] { SampleScreenColor(); };
    HoldColors.onClick = [this] { HoldColors_Click(); };
    RelatedColors.onClick = [this] { RelatedColors_Click(); };

    for (const colour::PresetColour& preset : colour::kPresetColours)
        form_.commandButton(preset.button).onClick = [this, &preset] { ApplyPreset(preset); };
}

}  // namespace zelquor::app
