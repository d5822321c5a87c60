// What only the Win32 backend can show: the native windows built from the
// window's definition, the keyboard's way through them, the scroll bars'
// reports, the picture boxes' hold on the pointer and the tick thread.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/system_colours.h"
#include "platform/win32/win32_colours.h"
#include "platform/win32/win32_form.h"
#include "tests/win32/support/win32_synthetic_input.h"
#include "store/tree_registry.h"

using namespace zelquor::platform;
using namespace zelquor::platform::win32;
namespace input = zelquor::platform::win32::synthetic;

namespace {

class Win32FormTest : public testing::Test {
protected:
    void SetUp() override {
        form = createForm(zelquor::app::frmmainDefinition());
        ASSERT_EQ(form->scale().dpi(), 96) << "these places are for a screen of 96 dpi";
    }
    WindowHandle control(std::string_view name) { return form->controlWindow(name); }

    std::unique_ptr<Win32Form> form;
};

TEST_F(Win32FormTest, ControlsStandAtTheirTwipsAndTheClientAreaAtItsPlace) {
    struct Case {
        const char* name;
        input::Rect place;
    };
    for (const Case c : {Case{"Picture1", {8, 16, 33, 33}}, Case{"PicColorDis", {152, 16, 249, 49}},
                         Case{"RelatedColors", {8, 88, 134, 17}}, Case{"Command11", {152, 96, 25, 25}},
                         Case{"Command16", {280, 128, 25, 25}}, Case{"SRed", {44, 128, 101, 17}},
                         Case{"Text3", {64, 184, 337, 19}}, Case{"Frame1", {8, 256, 393, 185}},
                         // inside the frame: placed from the frame's corner
                         Case{"Label2", {16, 272, 377, 161}}, Case{"txtsite", {88, 296, 297, 19}},
                         // below the client area, where no one sees it
                         Case{"txtlong", {40, 606, 101, 17}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input::placeInParent(control(c.name)), c.place);
    }
    EXPECT_EQ(input::clientArea(form->window()), (input::Rect{0, 0, 405, 449}));
    form->setTopmost();
    EXPECT_EQ(input::clientOnScreen(form->window()), (input::Rect{155, 60, 405, 449}));
    EXPECT_TRUE(input::isTopmost(form->window()));
    EXPECT_FALSE(input::isVisible(form->window())) << "making it topmost showed it";
    EXPECT_FALSE(input::isResizable(form->window()));
}

TEST_F(Win32FormTest, AMoveToAMonitorOfAnotherScaleLaysTheWindowOutAgain) {
    PictureBox& strip = form->pictureBox("HoldColors");
    strip.fillRect(0, 0, 13, 13, 0x0000FF);
    input::changeMonitorScale(form->window(), 144);
    EXPECT_EQ(form->scale().dpi(), 144);
    EXPECT_EQ(input::clientArea(form->window()), (input::Rect{0, 0, 608, 674}));
    EXPECT_EQ(input::placeInParent(control("Picture1")), (input::Rect{12, 24, 50, 50}));
    EXPECT_EQ(input::placeInParent(control("Label2")), (input::Rect{24, 408, 566, 242}));
    // The border is 3 pixels now; a pixel-scaled strip counts the new pixels.
    EXPECT_FLOAT_EQ(strip.scaleWidth(), 201 - 6);
    EXPECT_FLOAT_EQ(form->pictureBox("Picture1").scaleWidth(), (50 - 6) * 10.0f);
    const auto shown = input::shownInside(form->win32PictureBox("HoldColors"));
    EXPECT_EQ(shown.pixels[0], 0x0000FFu) << "what was drawn was lost";

    input::changeMonitorScale(form->window(), 96);
    EXPECT_EQ(input::clientArea(form->window()), (input::Rect{0, 0, 405, 449}));
    EXPECT_EQ(input::placeInParent(control("Picture1")), (input::Rect{8, 16, 33, 33}));
}

// The order of the tab indices, from the lowest, and round again.
const std::vector<const char*> kFocusOrder = {
    "cmdChange", "Text3",     "Command1",    "Command2",   "Command3",      "Command4",  "Command5",  "Command6",
    "Command7",  "Command8",  "Command9",    "Command10",  "Command11",     "Command12", "Command13", "Command14",
    "Command15", "Command16", "txtbefore",   "txtsite",    "txtlong",       "Text2",     "Text1",     "SBlue",
    "SGreen",    "SRed",      "PicColorDis", "HoldColors", "RelatedColors", "Picture1",  "cmdChange"};

TEST_F(Win32FormTest, TabWalksTheTabIndicesAndShiftTabWalksBack) {
    form->show();
    form->processPendingEvents();
    ASSERT_EQ(input::focusedWindow(), control("cmdChange"));
    for (std::size_t i = 1; i < kFocusOrder.size(); ++i) {
        input::pressKey(input::key::kTab);
        form->processPendingEvents();
        ASSERT_EQ(input::focusedWindow(), control(kFocusOrder[i])) << "after " << kFocusOrder[i - 1];
    }
    for (std::size_t i = kFocusOrder.size() - 1; i > 0; --i) {
        input::pressKey(input::key::kTab, true);
        form->processPendingEvents();
        ASSERT_EQ(input::focusedWindow(), control(kFocusOrder[i - 1])) << "back from " << kFocusOrder[i];
    }
    input::pressKey(input::key::kTab, false);
}

TEST_F(Win32FormTest, AltAMovesTheFocusIntoTheAboutFrame) {
    form->show();
    form->processPendingEvents();
    input::pressAltLetter(L'a');
    form->processPendingEvents();
    EXPECT_EQ(input::focusedWindow(), control("txtsite"));
}

TEST_F(Win32FormTest, EnterAndSpaceClickTheFocusedButton) {
    form->show();
    form->processPendingEvents();
    int clicks = 0;
    form->commandButton("cmdChange").onClick = [&clicks] { ++clicks; };
    ASSERT_EQ(input::focusedWindow(), control("cmdChange"));
    input::pressKey(input::key::kReturn);
    form->processPendingEvents();
    EXPECT_EQ(clicks, 1);
    input::pressKey(input::key::kSpace);
    form->processPendingEvents();
    EXPECT_EQ(clicks, 2);
}

// Screen readers hear every control by the name and description of the window's definition, text
// boxes and captionless controls alike, and none of it shows.
TEST_F(Win32FormTest, ScreenReadersHearTheDefinitionsNamesAndDescriptions) {
    int named = 0;
    for (const auto& def : zelquor::app::frmmainDefinition().controls) {
        if (def.accessibleName.empty() && def.accessibleDescription.empty()) continue;
        SCOPED_TRACE(std::string(def.name));
        ++named;
        EXPECT_EQ(input::accessibleName(control(def.name)), def.accessibleName);
        EXPECT_EQ(input::accessibleDescription(control(def.name)), def.accessibleDescription);
    }
    EXPECT_GT(named, 0);
    EXPECT_EQ(input::accessibleName(control("Text3")), "Color Code") << "a text box's name is not its content";
    form->textBox("Text3").setText("255");
    EXPECT_EQ(input::accessibleName(control("Text3")), "Color Code");
}

// Keyboard users see which picture box has the focus: its border's inner line takes the
// highlight colour, and nothing inside the border changes.
TEST_F(Win32FormTest, AFocusedPictureBoxShowsItOnItsBorder) {
    form->show();
    for (const char* name : {"Picture1", "PicColorDis", "RelatedColors", "HoldColors"}) {
        SCOPED_TRACE(name);
        const WindowHandle box = control(name);
        input::focus(control("cmdChange"));
        const std::uint32_t unfocusedLine = input::paintedPixel(box, 1, 1), inside = input::paintedPixel(box, 2, 2);
        EXPECT_NE(unfocusedLine, input::highlightColour());
        input::focus(box);
        ASSERT_EQ(input::focusedWindow(), box);
        EXPECT_EQ(input::paintedPixel(box, 1, 1), input::highlightColour());
        EXPECT_EQ(input::paintedPixel(box, 2, 2), inside);
    }
}

struct Counts {
    int changes = 0, scrolls = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
};

void PrintTo(const Counts& c, std::ostream* os) { *os << c.changes << " changes, " << c.scrolls << " scrolls"; }

TEST_F(Win32FormTest, ScrollBarUserActionsRaiseChangeOrScrollAsTheUserMovesIt) {
    ScrollBar& bar = form->scrollBar("SRed");
    Counts counts;
    bar.onChange = [&counts] { ++counts.changes; };
    bar.onScroll = [&counts] { ++counts.scrolls; };
    struct Step {
        int request, position;
        int value;
        Counts total;
    };
    namespace s = input::scroll;
    for (const Step step :
         {Step{s::kLineRight, 0, 1, {1, 0}}, Step{s::kPageRight, 0, 11, {2, 0}}, Step{s::kLineLeft, 0, 10, {3, 0}},
          Step{s::kPageLeft, 0, 0, {4, 0}}, Step{s::kLineLeft, 0, 0, {4, 0}},  // already at Min: nothing moves
          Step{s::kRight, 0, 255, {5, 0}}, Step{s::kPageRight, 0, 255, {5, 0}}, Step{s::kLeft, 0, 0, {6, 0}},
          // a drag: Scroll while held, one Change when let go elsewhere
          Step{s::kThumbTrack, 40, 40, {6, 1}}, Step{s::kThumbTrack, 90, 90, {6, 2}},
          Step{s::kThumbTrack, 90, 90, {6, 2}}, Step{s::kThumbPosition, 90, 90, {7, 2}},
          Step{s::kEndScroll, 0, 90, {7, 2}},
          // a drag that ends where it began raises no Change
          Step{s::kThumbTrack, 100, 100, {7, 3}}, Step{s::kThumbTrack, 90, 90, {7, 4}},
          Step{s::kThumbPosition, 90, 90, {7, 4}}}) {
        SCOPED_TRACE(testing::Message() << "request " << step.request << " at " << step.position);
        input::scrollBarAction(control("SRed"), step.request, step.position);
        EXPECT_EQ(bar.value(), step.value);
        EXPECT_EQ(counts, step.total);
    }
}

TEST_F(Win32FormTest, AFocusedScrollBarIncreasesWithRightAndPageDown) {
    form->show();
    ScrollBar& bar = form->scrollBar("SGreen");
    int changes = 0;
    bar.onChange = [&changes] { ++changes; };
    for (int tabs = 0; input::focusedWindow() != control("SGreen") && tabs < 40; ++tabs) {
        input::pressKey(input::key::kTab);
        form->processPendingEvents();
    }
    ASSERT_EQ(input::focusedWindow(), control("SGreen"));
    struct Press {
        unsigned key;
        int value;
    };
    namespace k = input::key;
    for (const Press p : {Press{k::kRight, 1}, Press{k::kPageDown, 11}, Press{k::kDown, 12}, Press{k::kLeft, 11},
                          Press{k::kPageUp, 1}, Press{k::kEnd, 255}, Press{k::kHome, 0}}) {
        input::pressKey(p.key);
        form->processPendingEvents();
        EXPECT_EQ(bar.value(), p.value) << "key " << p.key;
    }
    EXPECT_EQ(changes, 7);
}

TEST_F(Win32FormTest, APressHoldsThePointerUntilTheLastButtonIsLetGoWherever) {
    Win32PictureBox& box = form->win32PictureBox("Picture1");
    std::vector<std::string> seen;
    box.onMouseDown = [&seen](const MouseEventArgs& e) { seen.push_back("down " + std::to_string(e.button)); };
    box.onMouseUp = [&seen](const MouseEventArgs& e) { seen.push_back("up " + std::to_string(e.button)); };
    box.onClick = [&seen] { seen.push_back("click"); };
    const WindowHandle window = control("Picture1");

    input::mouseButton(window, 2, true, 10, 10);
    EXPECT_TRUE(input::hasPointer(window));
    EXPECT_TRUE(form->win32Screen().holding()) << "the screen's device context is kept for the press";
    input::mouseButton(window, 2, false, 500, -40);  // let go far outside the window
    EXPECT_FALSE(input::hasPointer(window));
    EXPECT_FALSE(form->win32Screen().holding());
    EXPECT_EQ(seen, (std::vector<std::string>{"down 2", "up 2"}));

    seen.clear();
    input::mouseButton(window, 1, true, 10, 10);
    input::mouseButton(window, 1, false, 12, 11);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1", "up 1", "click"}));

    // The pointer taken away mid-press: the press ends there, without a click.
    seen.clear();
    input::mouseButton(window, 1, true, 10, 10);
    input::takePointerAway();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_FALSE(form->win32Screen().holding());
}

// Shown on the screen, painted and handed to the display, as it is long before a user's first press.
void showAndSettle(Win32Form& form) {
    form.setTopmost();
    form.show();
    for (int i = 0; i < 20; ++i) {
        form.processPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Each press reads a few pixels of the pressed box back through the screen's
// device context, whatever colours the desktop paints with. Where they do not
// come back (under Wine on XWayland every read answers black) the screen
// cannot be read, from the press until the next one; then only the program's
// own windows are read, from the windows themselves.
TEST_F(Win32FormTest, EachPressTellsWhetherTheScreenShowsThePressedBox) {
    auto source = std::make_unique<input::SwitchableScreen>();
    input::SwitchableScreen& screenShows = *source;
    form = std::make_unique<Win32Form>(zelquor::app::frmmainDefinition(), std::move(source));
    showAndSettle(*form);
    Win32Screen& screen = form->win32Screen();
    PictureBox& dropper = form->pictureBox("Picture1");
    std::optional<bool> readableAtPress;
    dropper.onMouseDown = [&](const MouseEventArgs&) { readableAtPress = screen.canRead(); };
    const auto pressWith = [&](DeviceContext shown) {
        screenShows.show(shown);
        readableAtPress.reset();
        input::mouseButton(control("Picture1"), 1, true, 10, 10);
        input::mouseButton(control("Picture1"), 1, false, 10, 10);
        screenShows.show(nullptr);
        EXPECT_EQ(readableAtPress, screen.canRead()) << "the press's answer holds through its release";
        return readableAtPress == true;
    };

    EXPECT_TRUE(pressWith(nullptr)) << "the real screen";
    for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu, paintedColour(system_colour::kButtonFace)}) {
        const input::PaintedScreen painted(colour);
        EXPECT_FALSE(pressWith(painted.dc())) << "a screen that answers 0x" << std::hex << colour << " everywhere";
    }
    const input::PaintedScreen unanswering(std::nullopt);
    EXPECT_FALSE(pressWith(unanswering.dc())) << "a screen whose every read fails";
    EXPECT_TRUE(pressWith(nullptr)) << "the real screen again: each press looks afresh";

    const input::PaintedScreen black(0x000000u);
    ASSERT_FALSE(pressWith(black.dc()));
    form->pictureBox("PicColorDis").setBackColor(0x3264C8);
    form->processPendingEvents();
    screenShows.show(black.dc());
    const input::Rect swatch = input::clientOnScreen(control("PicColorDis"));
    EXPECT_EQ(screen.pixel({swatch.left + swatch.width / 2, swatch.top + swatch.height / 2}), 0x3264C8u)
        << "the program's own pixel, read from its window";
    const input::Rect window = input::clientOnScreen(form->window());
    EXPECT_EQ(screen.pixel({window.left + window.width + 40, window.top + 10}), std::nullopt)
        << "a pixel of no window of the program's cannot be read";
    screenShows.show(nullptr);

    // A box that another window covers shows nothing to compare: no press there says the screen cannot be read.
    auto cover = createForm(zelquor::app::frmmainDefinition());
    showAndSettle(*cover);
    EXPECT_TRUE(pressWith(black.dc()));
}

TEST_F(Win32FormTest, MouseCoordinatesAreInTheBoxsScaleInsideItsBorder) {
    std::vector<MouseEventArgs> seen;
    for (const char* name : {"Picture1", "HoldColors"}) {
        form->pictureBox(name).onMouseDown = [&seen](const MouseEventArgs& e) { seen.push_back(e); };
        input::mouseButton(control(name), 1, true, 12, 7);
        input::mouseButton(control(name), 1, false, 12, 7);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].x, 150);  // twips: 10 pixels inside the 2-pixel border
    EXPECT_FLOAT_EQ(seen[0].y, 75);
    EXPECT_FLOAT_EQ(seen[1].x, 10);  // pixels
    EXPECT_FLOAT_EQ(seen[1].y, 5);
}

TEST_F(Win32FormTest, TextBoxesCutALongPasteToTheirCapacityAndKeepUnicode) {
    TextBox& text = form->textBox("Text3");
    input::typeOver(control("Text3"), std::string(32767 + 233, '7'));
    EXPECT_EQ(text.text(), std::string(32767, '7'));
    text.setText("Grüße, €5 — 色");
    EXPECT_EQ(text.text(), "Grüße, €5 — 色");
}

// A stored FontColor of any length: the window loads and shows as quickly as with a number, and
// txtbefore shows the start of it. The store is in memory; no registry is touched.
TEST_F(Win32FormTest, AnAbsurdStoredTextLoadsTheWindowAndShowsItsStart) {
    for (const std::size_t length : {std::size_t{100'000}, std::size_t{1'000'000}}) {
        auto memory = std::make_shared<zelquor::store::TreeRegistry>(std::make_unique<zelquor::store::MemoryBacking>());
        std::int32_t type = 0;
        ASSERT_TRUE(zelquor::store::clsRegistry(memory).SetRegistryValue(
            static_cast<std::int32_t>(zelquor::store::kHkeyCurrentUser),
            "Software\\Microsoft\\Internet Gaming Zone\\Chat", "FontColor",
            zelquor::store::Variant::String(std::string(length, '9')), type));
        zelquor::app::frmmain window(*form, [memory] { return std::make_unique<zelquor::store::clsRegistry>(memory); });
        window.Form_Load();
        form->show();
        EXPECT_EQ(form->textBox("txtbefore").text(), std::string(1024, '9')) << length;
    }
}

TEST_F(Win32FormTest, TicksComeOnTheWindowsThreadAndNeverStartInsideATick) {
    Timer& timer = form->timer("Timer1");
    const auto uiThread = std::this_thread::get_id();
    int ticks = 0, depth = 0, deepest = 0, otherThread = 0;
    timer.onTimer = [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (std::this_thread::get_id() != uiThread) ++otherThread;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // longer than the interval
        form->processPendingEvents();                               // where a release would run
        --depth;
    };
    timer.setEnabled(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ticks < 20 && std::chrono::steady_clock::now() < end) {
        form->processPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    timer.setEnabled(false);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(otherThread, 0);

    const int stoppedAt = ticks;
    for (int i = 0; i < 30; ++i) {
        form->processPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ticks, stoppedAt) << "a tick came after the timer was disabled";
}

TEST_F(Win32FormTest, TheWindowsOwnLoopTicksUntilTheWindowIsClosed) {
    Timer& timer = form->timer("Timer1");
    int ticks = 0;
    timer.onTimer = [&] {
        if (++ticks == 20) form->close();
    };
    timer.setEnabled(true);
    form->show();
    EXPECT_EQ(form->run(), 0);
    EXPECT_GE(ticks, 20);
}

}  // namespace
