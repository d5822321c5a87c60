#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "colour/colour_long.h"
#include "colour/held_colours.h"
#include "colour/presets.h"
#include "colour/text_forms.h"
#include "platform/toolkit.h"
#include "app/store_worker.h"
#include "store/chat_font_colour.h"
#include "store/cls_registry.h"

namespace zelquor::app {

// The main window: its members, its load handler, and the handlers that the
// controls' events run. The controls themselves belong to the toolkit's Form.
class frmmain {
public:
    // Makes the registry class on first use; by default it is served by the per-user store.
    using RegistryFactory = std::function<std::unique_ptr<store::clsRegistry>()>;

    explicit frmmain(platform::Form& form, RegistryFactory makeRegistry = {});
    ~frmmain();
    frmmain(const frmmain&) = delete;
    frmmain& operator=(const frmmain&) = delete;

    void Form_Load();

    // Members of the window.
    std::unique_ptr<store::clsRegistry> Registry;
    colour::HeldColors HeldColorList{};
    std::int16_t RelatedAutoDraw = 0;  // -1 on, 0 off

private:
    void WireEvents();

    // The scroll bars' refresh.
    void UpdateFromSliders();
    // A preset button's click.
    void ApplyPreset(const colour::PresetColour& preset);

    // The chat client's font colour.
    void ReadStoredFontColor();
    void cmdChange_Click();
    void ShowApplyMessage(const store::ApplyMessage& message);
    // Names on cmdChange where the next apply stores.
    void ShowWhereTheColourIsStored();
    store::clsRegistry& RegistryInstance();
    // A store that waits on another program is called from the worker; its answer comes back to
    // the window's thread, where it is used only while the window still lives.
    void AwayFromTheWindow(std::function<void()> job);
    void BackOnTheWindow(std::function<void()> work);
    bool ApplyPending = false;

    // The two colour strips.
    void DrawRelatedColors(const colour::ColorLong& base);
    void PushHeldColor(const colour::ColorLong& colour);
    void DrawHeldColors();
    void HoldColors_Click();
    void RelatedColors_Click();

    // The eyedropper.
    void Picture1_MouseDown();
    void Picture1_MouseUp();
    void SampleScreenColor();
    // The release: the dropper back in its box, the colour recorded and the related strip drawn.
    void PutDropperBack();
    // A sampled colour onto the swatch, the bars and the text forms, each written only when it differs.
    void SetSwatchIfDifferent(colour::ColorLong sampled);
    void ShowSwatchOnBarsAndTexts();
    // Text1 and Text2 from the component texts, each written only when it differs.
    void WriteTextFormsIfDifferent(const colour::ComponentTexts& texts);
    void ShowScreenUnreadable();
    // Where the screen cannot be read live, the desktop's own picker takes one pixel.
    void PickOnceThroughTheDesktop();
    void PickAnswered(const platform::PickAnswer& answer);
    bool PickPending = false;

    platform::Form& form_;
    RegistryFactory makeRegistry_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    // The controls the handlers use, by the names of the window's definition.
    platform::ScrollBar &SRed, &SGreen, &SBlue;
    platform::TextBox &Text1, &Text2, &Text3, &txtbefore;
    platform::PictureBox &Picture1, &PicColorDis, &RelatedColors, &HoldColors;
    platform::CommandButton& cmdChange;
    platform::Image& picture2;
    platform::Timer& Timer1;

private:
    // Last, so that it goes first: its jobs use the members above until they end.
    StoreWorker storeWorker_;
};

}  // namespace zelquor::app
