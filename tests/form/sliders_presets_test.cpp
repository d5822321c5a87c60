#include "form_fixture.h"

#include "colour/presets.h"

namespace {

using zelquor::colour::kPresetColours;

TEST_F(FormTest, EveryBarMoveRewritesAllFourDisplays) {
    struct Move {
        const char* bar;
        bool drag;
        int value;
        const char *rgb, *html, *decimal;
    };
    const Move moves[] = {
        {"SRed", false, 255, "RGB(255, 0, 0)", "#FF0000", "255"},
        {"SBlue", true, 128, "RGB(255, 0, 128)", "#FF0080", "8388863"},
        {"SGreen", false, 11, "RGB(255, 11, 128)", "#FF0B80", "8391679"},
        {"SRed", true, 10, "RGB(10, 11, 128)", "#0A0B80", "8391434"},
    };
    for (const auto& m : moves) {
        const int textWrites = text("Text1").writeCount() + text("Text2").writeCount() + text("Text3").writeCount();
        const int swatchWrites = box("PicColorDis").backColorWrites();
        if (m.drag)
            bar(m.bar).dragTo(static_cast<std::int16_t>(m.value));
        else
            bar(m.bar).setValue(static_cast<std::int16_t>(m.value));
        EXPECT_EQ(text("Text1").text(), m.rgb);
        EXPECT_EQ(text("Text2").text(), m.html);
        EXPECT_EQ(text("Text3").text(), m.decimal);
        EXPECT_EQ(std::to_string(swatch()), m.decimal);
        EXPECT_EQ(box("PicColorDis").backColorWrites(), swatchWrites + 1) << m.bar;
        EXPECT_EQ(text("Text1").writeCount() + text("Text2").writeCount() + text("Text3").writeCount(), textWrites + 3);
    }
}

TEST_F(FormTest, RefreshWritesEvenWhenTheTextStaysTheSame) {
    bar("SGreen").dragTo(0);  // the thumb is dragged but lands where it was
    EXPECT_EQ(text("Text1").text(), "RGB(0, 0, 0)");
    bar("SGreen").dragTo(0);
    EXPECT_EQ(text("Text1").writeCount(), 2);
    EXPECT_EQ(text("Text2").writeCount(), 2);
}

TEST_F(FormTest, KeyboardAndArrowStepsStayWithinTheRange) {
    bar("SRed").step(-1);
    EXPECT_EQ(bar("SRed").value(), 0);
    EXPECT_EQ(text("Text3").text(), "");  // nothing moved, nothing raised
    bar("SRed").step(10);
    bar("SRed").step(250);
    EXPECT_EQ(text("Text3").text(), "255");
}

TEST_F(FormTest, EachPresetSetsTheSwatchAndText3Only) {
    bar("SRed").setValue(1);
    for (const auto& preset : kPresetColours) {
        form->headlessCommandButton(std::string(preset.button)).click();
        EXPECT_EQ(text("Text3").text(), preset.decimalText) << preset.button;
        EXPECT_EQ(swatch(), preset.value) << preset.button;
        EXPECT_EQ(std::to_string(preset.value), preset.decimalText);
        EXPECT_EQ(zelquor::app::frmmainDefinition().find(preset.button)->backColor, preset.value)
            << "the face shows another colour than a click picks";
        EXPECT_EQ(text("Text1").text(), "RGB(1, 0, 0)");
        EXPECT_EQ(text("Text2").text(), "#010000");
        EXPECT_EQ(bar("SRed").value(), 1);
    }
    EXPECT_EQ(window->HeldColorList[0], 0);
}

TEST_F(FormTest, NextBarMoveReplacesThePresetColourByTheBars) {
    bar("SGreen").setValue(50);
    form->headlessCommandButton("Command13").click();  // yellow
    EXPECT_EQ(text("Text3").text(), "65535");
    EXPECT_EQ(text("Text1").text(), "RGB(0, 50, 0)");
    bar("SRed").step(1);
    EXPECT_EQ(swatch(), 1 + 256 * 50);
    EXPECT_EQ(text("Text3").text(), "12801");
    EXPECT_EQ(text("Text1").text(), "RGB(1, 50, 0)");
}

TEST_F(FormTest, SamePresetTwiceWritesAgainAndChangesNothing) {
    form->headlessCommandButton("Command16").click();
    form->headlessCommandButton("Command16").click();
    EXPECT_EQ(box("PicColorDis").backColorWrites(), 2);
    EXPECT_EQ(swatch(), 16777215);
}

}  // namespace
