#include "form_fixture.h"

#include "app/pictures.h"
#include "platform/system_colours.h"

namespace {

using zelquor::platform::MousePointer;

TEST_F(FormTest, StartsWithNothingChosen) {
    for (const char* name : {"Text1", "Text2", "Text3", "txtlong"}) EXPECT_EQ(text(name).text(), "") << name;
    for (const char* name : {"SRed", "SGreen", "SBlue"}) EXPECT_EQ(bar(name).value(), 0) << name;
    EXPECT_EQ(swatch(), zelquor::platform::system_colour::kButtonFace);
    for (const char* strip : {"HoldColors", "RelatedColors"}) EXPECT_EQ(box(strip).fillCount(), 0) << strip;
    for (auto c : window->HeldColorList) EXPECT_EQ(c, 0);
    EXPECT_EQ(window->RelatedAutoDraw, -1);
}

TEST_F(FormTest, LoadGivesTheDropperItsPicturesAndMakesTheWindowTopmost) {
    EXPECT_TRUE(form->topmost());
    const auto& dropper = box("Picture1");
    EXPECT_EQ(dropper.picture(), zelquor::app::DropperCursor());
    EXPECT_EQ(dropper.mouseIcon(), zelquor::app::DropperCursor());
    EXPECT_EQ(dropper.mousePointer(), MousePointer::Default);
    EXPECT_FALSE(form->manualTimer("Timer1").enabled());
    EXPECT_EQ(form->manualTimer("Timer1").interval(), 1);
}

TEST_F(FormTest, FocusStartsOnTheApplyButton) { EXPECT_EQ(form->focusedControl(), "cmdChange"); }

TEST_F(FormTest, LoadingRaisesNoBarEvent) {
    for (const char* name : {"SRed", "SGreen", "SBlue"}) EXPECT_EQ(bar(name).changeCount(), 0) << name;
    EXPECT_EQ(text("Text1").writeCount(), 0);
    EXPECT_EQ(box("PicColorDis").backColorWrites(), 0);
}

}  // namespace
