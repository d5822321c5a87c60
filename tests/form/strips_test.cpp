#include "form_fixture.h"

#include "colour/colour_long.h"

namespace {

using zelquor::colour::ComposeColour;

TEST_F(FormTest, BarMovesRepaintTheRelatedStripOnlyWhileTheFlagIsOn) {
    window->RelatedAutoDraw = 0;
    bar("SRed").setValue(200);
    EXPECT_EQ(box("RelatedColors").fillCount(), 0);
    EXPECT_EQ(text("Text3").text(), "200");

    window->RelatedAutoDraw = -1;
    bar("SGreen").setValue(100);
    bar("SBlue").dragTo(50);
    EXPECT_EQ(box("RelatedColors").refreshCount(), 2);
    EXPECT_EQ(box("RelatedColors").fillCount(), 200);
    // Band 1 of 200,100,50 is 150,50,0; band 26, the base, starts at column round(25 * 1.3) = 32.
    EXPECT_EQ(box("RelatedColors").pixelAt(0, 0), 0x00003296u);
    EXPECT_EQ(box("RelatedColors").pixelAt(33, 12), 0x003264C8u);
    EXPECT_EQ(box("RelatedColors").pixelAt(129, 12), 0x00C6F8FFu);  // band 100: 255,248,198
}

TEST_F(FormTest, ClickOnTheRelatedStripPicksWithoutRepaintingIt) {
    bar("SRed").setValue(200);  // the strip now shows the shades of 200,0,0
    const int fills = box("RelatedColors").fillCount();
    std::int16_t flagDuringSample = 99;
    form->scriptedScreen().fill(ComposeColour(180, 0, 0));
    form->scriptedScreen().onRead = [&] { flagDuringSample = window->RelatedAutoDraw; };
    box("RelatedColors").click();
    EXPECT_EQ(flagDuringSample, 0);
    EXPECT_EQ(window->RelatedAutoDraw, -1);
    EXPECT_EQ(box("RelatedColors").fillCount(), fills) << "the strip keeps the shades it was drawn with";
    EXPECT_EQ(swatch(), ComposeColour(180, 0, 0));
    EXPECT_EQ(window->HeldColorList[0], ComposeColour(180, 0, 0));
    EXPECT_EQ(box("HoldColors").pixelAt(0, 0), 0x000000B4u);

    window->RelatedAutoDraw = 0;
    box("RelatedColors").click();
    EXPECT_EQ(window->RelatedAutoDraw, -1) << "on after the click, whatever it was before";
}

TEST_F(FormTest, ClickOnTheHistoryStripRecordsThatSlotAndRepaintsTheRelatedStrip) {
    form->scriptedScreen().fill(ComposeColour(1, 2, 3));
    box("HoldColors").click();
    form->scriptedScreen().fill(ComposeColour(4, 5, 6));
    box("HoldColors").click();
    // Clicking the older slot makes it the newest; it shows twice.
    form->scriptedScreen().fill(ComposeColour(1, 2, 3));
    box("HoldColors").click();
    EXPECT_EQ(window->HeldColorList[0], ComposeColour(1, 2, 3));
    EXPECT_EQ(window->HeldColorList[1], ComposeColour(4, 5, 6));
    EXPECT_EQ(window->HeldColorList[2], ComposeColour(1, 2, 3));
    EXPECT_GT(box("RelatedColors").refreshCount(), 0);
    // The strip was repainted for 1,2,3: SpanBelow 1 gives no lower run, so band 1 is the base itself.
    EXPECT_EQ(box("RelatedColors").pixelAt(0, 0), 0x00030201u);
}

TEST_F(FormTest, HistorySlotsGeometryOnTheStrip) {
    form->scriptedScreen().fill(0x0000FF);
    box("HoldColors").click();
    auto& strip = box("HoldColors");
    for (int x = 0; x <= 12; ++x) EXPECT_EQ(strip.pixelAt(x, 0), 0x0000FFu) << x;
    // Slot 1 starts on column 13, shared edge owned by the later slot.
    EXPECT_EQ(strip.pixelAt(13, 12), 0u);
    EXPECT_TRUE(strip.drawnAt(129, 12));
}

}  // namespace
