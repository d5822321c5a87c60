#include "form_fixture.h"

#include "colour/colour_long.h"
#include "platform/system_colours.h"

namespace {

using zelquor::colour::ComposeColour;
using zelquor::platform::MousePointer;

class EyedropperTest : public FormTest {
protected:
    zelquor::platform::headless::ScriptedScreen& screen() { return form->scriptedScreen(); }
    zelquor::platform::headless::ManualTimer& timer() { return form->manualTimer("Timer1"); }
    int barChanges() { return bar("SRed").changeCount() + bar("SGreen").changeCount() + bar("SBlue").changeCount(); }
    int controlWrites() {
        return box("PicColorDis").backColorWrites() + text("Text1").writeCount() + text("Text2").writeCount() +
               text("Text3").writeCount();
    }
    void expectShows(int r, int g, int b) {
        EXPECT_EQ(swatch(), ComposeColour(r, g, b));
        EXPECT_EQ(bar("SRed").value(), r);
        EXPECT_EQ(bar("SGreen").value(), g);
        EXPECT_EQ(bar("SBlue").value(), b);
        EXPECT_EQ(text("Text1").text(),
                  "RGB(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")");
        EXPECT_EQ(text("Text3").text(), std::to_string(ComposeColour(r, g, b)));
    }
};

TEST_F(EyedropperTest, PressPicksTheDropperUp) {
    box("Picture1").mouseDown();
    EXPECT_TRUE(box("Picture1").picture().empty());
    EXPECT_EQ(box("Picture1").mousePointer(), MousePointer::Custom);
    EXPECT_EQ(window->RelatedAutoDraw, 0);
    EXPECT_TRUE(timer().enabled());
}

TEST_F(EyedropperTest, TicksWriteOnlyWhatChanged) {
    screen().fill(ComposeColour(200, 100, 50));
    box("Picture1").mouseDown();
    ASSERT_TRUE(timer().tick());
    expectShows(200, 100, 50);
    EXPECT_EQ(text("Text2").text(), "#C86432");
    EXPECT_EQ(box("RelatedColors").fillCount(), 0) << "no strip repaint while the dropper is held";

    // Holding still: nothing is written and no bar raises a refresh.
    const int writes = controlWrites(), changes = barChanges();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(timer().tick());
    EXPECT_EQ(controlWrites(), writes);
    EXPECT_EQ(barChanges(), changes);

    // One component differs: only that bar raises a refresh.
    screen().fill(ComposeColour(200, 101, 50));
    ASSERT_TRUE(timer().tick());
    EXPECT_EQ(barChanges(), changes + 1);
    EXPECT_EQ(bar("SGreen").changeCount(), 2);
    expectShows(200, 101, 50);
}

TEST_F(EyedropperTest, TickRewritesText3WhenItsTextDiffersEvenIfTheNumberIsTheSame) {
    screen().fill(255);
    box("Picture1").mouseDown();
    timer().tick();
    text("Text3").type("00255");
    timer().tick();
    EXPECT_EQ(text("Text3").text(), "255");
    // The release compares as numbers and leaves 00255 alone.
    text("Text3").type("00255");
    box("Picture1").mouseUp();
    EXPECT_EQ(text("Text3").text(), "00255");
}

TEST_F(EyedropperTest, UnreadablePointLeavesEverythingForThatTick) {
    screen().fill(std::nullopt);
    box("Picture1").mouseDown();
    timer().tick();
    EXPECT_EQ(controlWrites(), 0);
    EXPECT_EQ(barChanges(), 0);
    screen().losePointer();
    screen().fill(0);
    timer().tick();
    EXPECT_EQ(controlWrites(), 0);
}

TEST_F(EyedropperTest, ReleaseQueuedDuringATickRunsInsideItAndTheEndStateIsConsistent) {
    screen().fill(ComposeColour(200, 100, 50));
    box("Picture1").mouseDown();
    form->post([this] { box("Picture1").mouseUp(); });
    ASSERT_TRUE(timer().tick());

    EXPECT_FALSE(timer().enabled());
    EXPECT_EQ(window->RelatedAutoDraw, -1);
    EXPECT_EQ(window->HeldColorList[0], ComposeColour(200, 100, 50)) << "the release pushed the sampled colour";
    EXPECT_EQ(box("Picture1").mousePointer(), MousePointer::Default);
    EXPECT_FALSE(box("Picture1").picture().empty());
    expectShows(200, 100, 50);
    // The strip was drawn by the release and again by each bar change after it; it ends on the sampled colour:
    // band 26 of 200,100,50 is the base itself, band 1 is 150,50,0.
    EXPECT_EQ(box("RelatedColors").pixelAt(33, 5), 0x003264C8u);
    EXPECT_EQ(box("RelatedColors").pixelAt(0, 5), 0x000032 * 256u + 150u);
    EXPECT_EQ(box("RelatedColors").refreshCount(), 4);
}

TEST_F(EyedropperTest, AnyButtonStartsAndEndsIt) {
    for (int button : {1, 2, 4}) {
        box("Picture1").mouseDown(button);
        EXPECT_TRUE(timer().enabled()) << button;
        box("Picture1").mouseUp(button);
        EXPECT_FALSE(timer().enabled()) << button;
    }
}

TEST_F(EyedropperTest, QuickClickRightAfterStartUpDecomposesTheSystemColour) {
    box("Picture1").mouseDown();
    box("Picture1").mouseUp();
    EXPECT_EQ(text("Text1").text(), "RGB(15, 1, 1)");
    EXPECT_EQ(text("Text2").text(), "#0F0101");
    EXPECT_EQ(text("Text3").text(), "-2147483633") << "empty Text3 is no number, so it is rewritten";
    EXPECT_EQ(window->HeldColorList[0], zelquor::platform::system_colour::kButtonFace);
    // The slot is painted in the system colour it names; the other nine in black.
    EXPECT_EQ(box("HoldColors").pixelAt(6, 6), zelquor::platform::resolveColour(window->HeldColorList[0]));
    EXPECT_EQ(box("HoldColors").pixelAt(20, 6), 0u);
    EXPECT_EQ(box("HoldColors").refreshCount(), 0) << "the history strip waits for the next repaint";
    // The related strip is painted around 15, 1, 1 at once.
    EXPECT_EQ(box("RelatedColors").refreshCount(), 1);
    EXPECT_EQ(box("RelatedColors").pixelAt(0, 0), 0x0001010Fu);
    for (const char* b : {"SRed", "SGreen", "SBlue"}) EXPECT_EQ(bar(b).value(), 0);
}

TEST_F(EyedropperTest, QuickClickAfterAPresetBringsTheTextsToThePresetWithoutMovingTheBars) {
    bar("SRed").setValue(7);
    form->headlessCommandButton("Command13").click();
    box("Picture1").mouseDown();
    box("Picture1").mouseUp();
    EXPECT_EQ(text("Text1").text(), "RGB(255, 255, 0)");
    EXPECT_EQ(text("Text2").text(), "#FFFF00");
    EXPECT_EQ(text("Text3").text(), "65535");
    EXPECT_EQ(bar("SRed").value(), 7);
    EXPECT_EQ(window->HeldColorList[0], 65535);
}

TEST_F(EyedropperTest, WithoutAReadableScreenTheDropperSaysSoAndDoesNotStart) {
    screen().setReadable(false);
    box("Picture1").mouseDown();
    box("Picture1").mouseUp();
    ASSERT_EQ(form->messages().size(), 1u);
    EXPECT_EQ(form->messages()[0].icon, zelquor::platform::MessageIcon::Information);
    EXPECT_EQ(screen().pickRequests(), 0) << "no picker of the desktop's is asked for";
    EXPECT_FALSE(timer().enabled());
    EXPECT_EQ(window->HeldColorList[0], 0);
    EXPECT_EQ(window->RelatedAutoDraw, -1);
}

}  // namespace
