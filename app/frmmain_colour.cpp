#include "app/frmmain.h"

#include <string>

#include "colour/presets.h"
#include "colour/text_forms.h"

namespace zelquor::app {

// Writes every display unconditionally, even where the text stays the same.
void frmmain::UpdateFromSliders() {
    const std::string red = colour::DecimalText(SRed.value());
    const std::string green = colour::DecimalText(SGreen.value());
    const std::string blue = colour::DecimalText(SBlue.value());

    PicColorDis.setBackColor(colour::ComposeColour(colour::ComponentOfText(red), colour::ComponentOfText(green),
                                                   colour::ComponentOfText(blue)));
    Text1.setText(colour::RgbForm(red, green, blue));
    Text2.setText(colour::HtmlForm(red, green, blue));
    Text3.setText(colour::DecimalText(PicColorDis.backColor()));
    if (RelatedAutoDraw == -1) DrawRelatedColors(PicColorDis.backColor());
}

// Only the swatch and Text3 change; the bars and the other texts stay as they were.
void frmmain::ApplyPreset(const colour::PresetColour& preset) {
    Text3.setText(std::string(preset.decimalText));
    PicColorDis.setBackColor(preset.value);
}

}  // namespace zelquor::app
