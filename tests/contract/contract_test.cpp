// The toolkit's promises, held against every backend that is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "backends.h"
#include "platform/system_colours.h"

using namespace zelquor::platform;

namespace {

// The form's back colour, so every pixel left unfilled is expected to paint as this system colour
// resolved.
constexpr auto kButtonFace = system_colour::kButtonFace;

// Each call builds a new Picture, so the tests' equality checks rely on Picture comparing equal by
// content.
Picture dropper() { return Picture{"DropperCursor", zelquor::assets::dropperCursorFile()}; }

// The geometry is in twips: at 15 twips a pixel, Swatch's 3735 x 735 is 249 x 49 pixels, and the
// tests expect 4 pixels fewer inside the border, 245 x 45.
ControlDefinition control(ControlKind kind, std::string_view name, int left, int top, int width, int height,
                          int tabIndex) {
    ControlDefinition c;
    c.kind = kind;
    c.name = name;
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.tabIndex = tabIndex;
    return c;
}

// A strip drawn in pixels (inner area 130 x 13), a swatch and a dropper box
// in twips, a colour bar and a 1 ms timer.
const FormDefinition& contractWindow() {
    // The definition is built once by the static initialiser and is shared by every test and every
    // fresh form made from it.
    static const FormDefinition window = [] {
        FormDefinition f;
        f.name = "frmcontract";
        f.title = "contract";
        f.clientWidth = 6075, f.clientHeight = 6735;
        f.backColor = kButtonFace;
        auto strip = control(ControlKind::PictureBox, "Strip", 120, 1320, 2010, 255, 0);
        // Only Strip draws in pixels, so its inner 130 x 13 is also its scale size. The other
        // boxes keep the default scale, which the tests expect to be twips.
        strip.scale = ScaleUnit::Pixels;
        f.controls.push_back(strip);
        auto swatch = control(ControlKind::PictureBox, "Swatch", 2280, 240, 3735, 735, 1);
        swatch.accessibleName = "Swatch";
        swatch.accessibleDescription = "The colour chosen now";
        f.controls.push_back(swatch);
        f.controls.push_back(control(ControlKind::PictureBox, "Dropper", 120, 240, 495, 495, 2));
        auto bar = control(ControlKind::ScrollBar, "Bar", 660, 1920, 1515, 255, 3);
        // A range of 0 to 255 gives the clamping test its two ends.
        bar.min = 0, bar.max = 255, bar.value = 0, bar.smallChange = 1, bar.largeChange = 10;
        f.controls.push_back(bar);
        auto code = control(ControlKind::TextBox, "Code", 2280, 2400, 1500, 285, 5);
        code.accessibleName = "Colour code";
        f.controls.push_back(code);
        auto apply = control(ControlKind::CommandButton, "Apply", 2280, 1920, 1500, 375, 4);
        apply.caption = "Apply";
        apply.accessibleName = "Apply";
        apply.accessibleDescription = "Stores the colour";
        f.controls.push_back(apply);
        // The timer has no geometry and a tab index of -1. It starts disabled, so ticks come only
        // after a test enables it.
        auto timer = control(ControlKind::Timer, "Ticker", 0, 0, 0, 0, -1);
        timer.intervalMs = 1;
        timer.enabled = false;
        f.controls.push_back(timer);
        return f;
    }();
    return window;
}

// Each test gets a fresh form from its backend in SetUp. PrintTo in backends.h names the backend
// in messages.
class ContractTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override { form = GetParam().createForm(contractWindow()); }
    InnerImage shown(std::string_view box) { return GetParam().innerImage(*form, box); }
    // This is the expected on-screen value of a system colour: the backend's own resolution where
    // it gives one, else the toolkit's resolveColour.
    static std::uint32_t painted(std::int32_t systemColour) {
        return GetParam().systemColour ? GetParam().systemColour(systemColour) : resolveColour(systemColour);
    }

    void letTimerFire() {
        if (GetParam().letTimerFire) {
            GetParam().letTimerFire(*form, "Ticker");
        } else {
            // For the 1 ms Ticker this sleeps 2 ms, so the interval has passed before the pending
            // events run.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * form->timer("Ticker").interval()));
            form->processPendingEvents();
        }
    }
    // Lets the timer fire until `done` holds, for at most a few seconds.
    bool pollUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before each firing, so a condition that already holds returns
        // true without letting the timer fire.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            letTimerFire();
        }
        return true;
    }

    std::unique_ptr<Form> form;
};

struct Counted {
    int changes = 0, scrolls = 0;
};

// Replaces the bar's Change and Scroll handlers, capturing counted and bar by reference.
// seenInside records value() as read inside the Change handler, which shows whether the new value
// is already in place when Change fires.
Counted& countEvents(ScrollBar& bar, Counted& counted, std::int16_t* seenInside = nullptr) {
    bar.onChange = [&counted, &bar, seenInside] {
        ++counted.changes;
        if (seenInside) *seenInside = bar.value();
    };
    bar.onScroll = [&counted] { ++counted.scrolls; };
    return counted;
}

TEST_P(ContractTest, AssigningABarValueRaisesChangeInsideTheAssignmentOnlyWhenItDiffers) {
    struct Case {
        std::int16_t from, to;
        int changes;
    };
    // An equal value raises no Change, and any differing value raises exactly one, 0 to 255 as
    // much as 0 to 1.
    for (const Case c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 255, 1}, Case{128, 128, 0}, Case{255, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ScrollBar& bar = form->scrollBar("Bar");
        // Cleared first, so that moving the bar to the starting value is not counted.
        bar.onChange = nullptr;
        bar.setValue(c.from);
        Counted counted;
        std::int16_t seenInside = -1;
        countEvents(bar, counted, &seenInside);
        bar.setValue(c.to);
        EXPECT_EQ(counted.changes, c.changes);  // counted before any event loop has run
        EXPECT_EQ(counted.scrolls, 0);
        EXPECT_EQ(bar.value(), c.to);
        if (c.changes) {
            EXPECT_EQ(seenInside, c.to);
        }
        // Setting the value the bar already holds must leave the count where it was.
        bar.setValue(c.to);
        EXPECT_EQ(counted.changes, c.changes) << "the same value again raised Change";
    }
}

TEST_P(ContractTest, ABarValueOutsideItsRangeIsHeldToTheNearestEnd) {
    struct Case {
        std::int16_t from, to, held;
        int changes;
    };
    // With the range 0 to 255, 256 and 32767 are held to 255 and negatives to 0. Going from 255 to
    // 300, or from 0 to -5, lands on the value already held, so no Change is raised.
    for (const Case c : {Case{0, 256, 255, 1}, Case{0, 32767, 255, 1}, Case{255, 300, 255, 0}, Case{128, -1, 0, 1},
                         Case{128, -32768, 0, 1}, Case{0, -5, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ScrollBar& bar = form->scrollBar("Bar");
        bar.onChange = nullptr;
        bar.setValue(c.from);
        Counted counted;
        std::int16_t seenInside = -1;
        countEvents(bar, counted, &seenInside);
        bar.setValue(c.to);
        EXPECT_EQ(bar.value(), c.held);
        EXPECT_EQ(counted.changes, c.changes);
        if (c.changes) {
            EXPECT_EQ(seenInside, c.held);
        }
    }
}

TEST_P(ContractTest, BackColorKeepsSystemColoursAsTheyAreAndPaintsThemResolved) {
    struct Case {
        std::int32_t colour;
        std::uint32_t painted;
    };
    // The expected values are worked out per backend through painted(). Plain colours are
    // 0x00BBGGRR, and 0x00FF6600 paints as 0xFF6600 unchanged.
    for (const Case c :
         {Case{kButtonFace, painted(kButtonFace)}, Case{system_colour::kWindow, painted(system_colour::kWindow)},
          Case{system_colour::kWindowText, painted(system_colour::kWindowText)}, Case{0x00FF6600, 0xFF6600},
          Case{0x00000000, 0x000000}, Case{0x00FFFFFF, 0xFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        PictureBox& box = form->pictureBox("Swatch");
        int events = 0;
        // Counts mouse and click events so that the test can show that setting a colour raises
        // none of them.
        box.onMouseDown = box.onMouseUp = [&events](const MouseEventArgs&) { ++events; };
        box.onClick = [&events] { ++events; };
        box.setBackColor(c.colour);
        form->processPendingEvents();
        // backColor returns the value as it was set, a system colour code included, not the
        // resolved colour.
        EXPECT_EQ(box.backColor(), c.colour);
        EXPECT_EQ(events, 0);
        const InnerImage image = shown("Swatch");
        EXPECT_EQ(image.at(0, 0), c.painted);
        // Both opposite corners are checked, so the whole inner area must carry the colour.
        EXPECT_EQ(image.at(image.width - 1, image.height - 1), c.painted);
    }
}

TEST_P(ContractTest, PictureMouseIconAndPointerReadBackWhatWasSet) {
    PictureBox& box = form->pictureBox("Dropper");
    EXPECT_TRUE(box.picture().empty());
    EXPECT_EQ(box.mousePointer(), MousePointer::Default);

    box.setMouseIcon(dropper());
    box.setPicture(dropper());
    box.setMousePointer(MousePointer::Custom);
    EXPECT_EQ(box.mouseIcon(), dropper());
    EXPECT_EQ(box.picture(), dropper());
    EXPECT_EQ(box.mousePointer(), MousePointer::Custom);

    box.setPicture(Picture{});
    box.setMousePointer(MousePointer::Default);
    EXPECT_TRUE(box.picture().empty());
    EXPECT_EQ(box.mousePointer(), MousePointer::Default);
    // Blanking the picture must not clear the mouse icon set on its own.
    EXPECT_EQ(box.mouseIcon(), dropper()) << "blanking the picture left the pointer's icon alone";
}

TEST_P(ContractTest, ScaleSizeIsTheInnerAreaInTheBoxsUnits) {
    struct Case {
        const char* box;
        float width, height;
    };
    for (const Case c :
         {Case{"Strip", 130, 13}, Case{"Swatch", 245 * 15, 45 * 15}, Case{"Dropper", 29 * 15, 29 * 15}}) {
        SCOPED_TRACE(c.box);
        EXPECT_FLOAT_EQ(form->pictureBox(c.box).scaleWidth(), c.width);
        EXPECT_FLOAT_EQ(form->pictureBox(c.box).scaleHeight(), c.height);
    }
}

TEST_P(ContractTest, DrawingStaysInTheBoxThroughRepaints) {
    PictureBox& strip = form->pictureBox("Strip");
    // Covers columns 10 to 20 and rows 2 to 5, so (15, 3) is red and (9, 3), one column to the
    // left, keeps the back colour.
    strip.fillRect(10, 2, 20, 5, 0x0000FF);
    strip.refresh();
    const InnerImage first = shown("Strip");
    // Running the pending events lets any queued repaint happen, and the drawing must come through
    // it unchanged.
    form->processPendingEvents();
    strip.refresh();
    const InnerImage again = shown("Strip");
    EXPECT_EQ(first.pixels, again.pixels);
    EXPECT_EQ(first.at(15, 3), 0x0000FFu);
    EXPECT_EQ(first.at(9, 3), painted(kButtonFace));
}

// Which pixels a filled rectangle covers: each corner rounded to the nearest
// pixel, ties to even, both corners included, clipped to the inner area.
struct FillCase {
    const char* box;
    float x1, y1, x2, y2;
    // nullopt means the fill lands wholly outside the inner area and no pixel changes.
    std::optional<std::array<int, 4>> covered;  // left, top, right, bottom
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.box << " (" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
}

// Worked cases: 1.3 rounds to 1 and 2.6 to 3, while 13 is clipped to row 12, the last of the 13
// inner rows; for ties, 0.5 goes to 0, 1.5 and 2.5 both go to 2.
const FillCase kFillCases[] = {
    {"Strip", 0, 0, 13, 13, {{0, 0, 13, 12}}},      // a history slot: 14 columns, the last shared
    {"Strip", 1.3f, 0, 2.6f, 13, {{1, 0, 3, 12}}},  // a related band
    {"Strip", 2.6f, 0, 3.9f, 12.5f, {{3, 0, 4, 12}}},
    {"Strip", 0.5f, 0.5f, 2.5f, 1.5f, {{0, 0, 2, 2}}},   // ties go to the even pixel
    {"Strip", 5, 6, 2, 3, {{2, 3, 5, 6}}},               // corners in either order
    {"Strip", 128.7f, 0, 130, 13, {{129, 0, 129, 12}}},  // the last band, clipped on the right
    {"Strip", 120, -5, 200, 20, {{120, 0, 129, 12}}},
    {"Strip", -10, -10, -2, -2, std::nullopt},
    {"Strip", 131, 0, 140, 5, std::nullopt},
    {"Swatch", 0, 0, 150, 150, {{0, 0, 10, 10}}},      // twips: 15 to a pixel
    {"Swatch", 22.5f, 0, 37.5f, 0, {{2, 0, 2, 0}}},    // 1.5 and 2.5 pixels both round to 2
    {"Swatch", 112.5f, 0, 127.5f, 5, {{8, 0, 8, 0}}},  // 7.5 to 8, 8.5 to 8
};

TEST_P(ContractTest, FilledRectanglesCoverTheSamePixelsEverywhere) {
    constexpr std::uint32_t kRed = 0x0000FF;
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        // A fresh form for each case keeps earlier fills out of this case's pixels.
        auto fresh = GetParam().createForm(contractWindow());
        fresh->pictureBox(c.box).fillRect(c.x1, c.y1, c.x2, c.y2, static_cast<ColourValue>(kRed));
        const InnerImage image = GetParam().innerImage(*fresh, c.box);
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Both corners of the covered rectangle are included, matching the rounding rule
                // stated above FillCase.
                const bool inside = c.covered && x >= (*c.covered)[0] && y >= (*c.covered)[1] && x <= (*c.covered)[2] &&
                                    y <= (*c.covered)[3];
                // Every wrong pixel is counted, but only the first three are reported, so a badly
                // placed fill does not flood the output.
                if (image.at(x, y) != (inside ? kRed : painted(kButtonFace)) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << image.at(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Strips are drawn as runs of equal slots whose edges accumulate in single
// precision; every slot must show, left to right, and the last must reach
// the right edge.
TEST_P(ContractTest, SlotsOfAccumulatedWidthTileTheStripInOrder) {
    for (int slots : {10, 100}) {
        SCOPED_TRACE(testing::Message() << slots << " slots");
        auto fresh = GetParam().createForm(contractWindow());
        PictureBox& strip = fresh->pictureBox("Strip");
        // Ten slots are 13 pixels wide; a hundred are 1.3 wide. Summed in float, the last edge may
        // not land exactly on 130.
        const float w = strip.scaleWidth() / static_cast<float>(slots);
        const float h = std::nearbyint(strip.scaleHeight());
        float x = 0;
        for (int k = 0; k < slots; ++k) {
            const float x2 = x + w;
            // A ColourValue of k + 1 sets only the red byte, so each slot has a distinct colour
            // that also gives its number.
            strip.fillRect(x, 0, x2, h, k + 1);  // slot k paints red level k + 1
            x = x2;
        }
        const InnerImage image = GetParam().innerImage(*fresh, "Strip");
        std::set<std::uint32_t> seen;
        std::uint32_t previous = 0;
        for (int col = 0; col < image.width; ++col) {
            // Each column must be a single colour from top to bottom, so reading row 0 stands for
            // the whole column.
            for (int row = 0; row < image.height; ++row) ASSERT_EQ(image.at(col, row), image.at(col, 0));
            const std::uint32_t slot = image.at(col, 0);
            // Slot numbers must never fall from left to right, which means the slots are painted
            // in order.
            ASSERT_GE(slot, previous) << "column " << col;
            seen.insert(slot);
            previous = slot;
            if (slots == 10) {
                // With 13 columns to a slot, column 25 falls in slot 25 / 13 + 1 = 2.
                EXPECT_EQ(slot, static_cast<std::uint32_t>(col / 13 + 1)) << "column " << col;
            }
        }
        EXPECT_EQ(image.at(0, 0), 1u);
        EXPECT_EQ(image.at(image.width - 1, 0), static_cast<std::uint32_t>(slots));
        // Every slot must show at least one column, including the thin 1.3-pixel ones when there
        // are a hundred.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(slots));
    }
}

TEST_P(ContractTest, SystemColoursPaintResolvedWhenDrawn) {
    PictureBox& strip = form->pictureBox("Strip");
    strip.fillRect(0, 0, 10, 13, system_colour::kWindow);
    strip.fillRect(20, 0, 30, 13, system_colour::kWindowText);
    strip.fillRect(40, 0, 50, 13, static_cast<ColourValue>(0x80000002u));  // active caption
    const InnerImage image = shown("Strip");
    EXPECT_EQ(image.at(5, 5), painted(system_colour::kWindow));
    EXPECT_EQ(image.at(25, 5), painted(system_colour::kWindowText));
    EXPECT_EQ(image.at(45, 5), painted(static_cast<ColourValue>(0x80000002u)));
}

TEST_P(ContractTest, TimerStartsAsDefinedAndKeepsItsEnabledFlag) {
    Timer& timer = form->timer("Ticker");
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(timer.interval(), 1);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    // Enabling the timer a second time leaves it enabled.
    timer.setEnabled(true);
    EXPECT_TRUE(timer.enabled());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
}

// The eyedropper's tick processes pending events part-way through, while
// the 1 ms interval keeps running out: the expirations that come meanwhile
// must not start a tick inside the running one.
TEST_P(ContractTest, ATickNeverStartsInsideAnother) {
    Timer& timer = form->timer("Ticker");
    int ticks = 0, depth = 0, deepest = 0;
    // On the first tick only, the handler lets the interval run out and processes events five
    // times while it is still running. Any nested tick would push depth to 2.
    timer.onTimer = [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (ticks == 1) {
            for (int i = 0; i < 5; ++i) {
                letTimerFire();
                form->processPendingEvents();
            }
        }
        --depth;
    };
    timer.setEnabled(true);
    ASSERT_TRUE(pollUntil([&] { return ticks >= 1; })) << "the timer never ticked";
    // A second tick proves that ticks resume once the first one has returned.
    ASSERT_TRUE(pollUntil([&] { return ticks >= 2; })) << "no tick came after the first one had ended";
    timer.setEnabled(false);
    EXPECT_EQ(deepest, 1);
}

TEST_P(ContractTest, ADisabledTimerDoesNotTick) {
    Timer& timer = form->timer("Ticker");
    int ticks = 0;
    timer.onTimer = [&ticks] { ++ticks; };
    for (int i = 0; i < 5; ++i) letTimerFire();
    timer.setEnabled(true);
    // Enabling and at once disabling the timer, with no loop run in between, must leave no tick
    // pending.
    timer.setEnabled(false);
    for (int i = 0; i < 5; ++i) letTimerFire();
    EXPECT_EQ(ticks, 0);
}

TEST_P(ContractTest, WorkPostedFromAnyThreadRunsOnTheWindowsThreadInOrder) {
    const auto windowThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnWindowThread = true;
    // The poster thread only queues the three closures; they touch ran and allOnWindowThread on
    // the window thread, after the join.
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            form->runOnUiThread([&, i] {
                allOnWindowThread = allOnWindowThread && std::this_thread::get_id() == windowThread;
                ran.push_back(i);
            });
    });
    poster.join();
    // After the join all three closures are queued, yet none may have run before the loop is
    // pumped.
    EXPECT_TRUE(ran.empty()) << "posted work waits for the event loop";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ran.size() < 3 && std::chrono::steady_clock::now() < deadline) form->processPendingEvents();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnWindowThread);
}

// The program's whole life after the load: the entry shows the window and runs its loop once, work
// that the load or a worker posted runs inside that loop, and closing the window ends it.
TEST_P(ContractTest, RunRunsPostedWorkUntilTheWindowIsClosed) {
    ASSERT_TRUE(GetParam().windowShown);
    form->show();
    const auto windowThread = std::this_thread::get_id();
    std::vector<std::string> ran;
    bool allOnWindowThread = true;
    std::thread worker;
    const auto record = [&](const char* what) {
        ran.push_back(what);
        allOnWindowThread = allOnWindowThread && std::this_thread::get_id() == windowThread;
    };
    // The posted closure starts a worker from inside the loop. The worker posts the closure that
    // closes the window, which is what lets run() return.
    form->runOnUiThread([&] {
        record("posted before run");
        // As a store worker answers: from its own thread, while the loop runs.
        worker = std::thread([&] {
            form->runOnUiThread([&] {
                record("posted from another thread while running");
                form->close();
            });
        });
    });
    EXPECT_TRUE(ran.empty()) << "posted work waits for the loop";

    // A loop that close() does not end fails here, instead of hanging the suite.
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    // Waits up to 20 seconds for run() to return. _Exit ends the whole process at once, because a
    // run() that never returns would otherwise hang the suite.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            std::fprintf(stderr, "run() did not return after close() (%s)\n", GetParam().name.c_str());
            std::_Exit(1);
        }
    });
    const int exitCode = form->run();
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex, so the watchdog's wait predicate sees it.
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    // The worker is started inside run(), so it can only be joined once run() has returned.
    worker.join();

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"posted before run", "posted from another thread while running"}));
    EXPECT_TRUE(allOnWindowThread);
    EXPECT_FALSE(GetParam().windowShown(*form)) << "the window stayed after close()";
}

TEST_P(ContractTest, ABusyWindowShowsItAndStillTakesEvents) {
    form->show();
    ASSERT_TRUE(GetParam().showsBusyPointer);
    EXPECT_FALSE(form->busy());
    EXPECT_FALSE(GetParam().showsBusyPointer(*form));
    form->setBusy(true);
    // Busy is a flag, not a count: a single setBusy(false) undoes the two setBusy(true) calls.
    form->setBusy(true);  // said twice, undone once
    EXPECT_TRUE(form->busy());
    EXPECT_TRUE(GetParam().showsBusyPointer(*form));
    int changes = 0;
    form->scrollBar("Bar").onChange = [&] { ++changes; };
    // Change is still raised while the window is busy.
    form->scrollBar("Bar").setValue(9);
    EXPECT_EQ(changes, 1);
    form->setBusy(false);
    EXPECT_FALSE(form->busy());
    EXPECT_FALSE(GetParam().showsBusyPointer(*form));
}

TEST_P(ContractTest, AButtonsToolTipReadsBackWhatWasSet) {
    auto& apply = form->commandButton("Apply");
    EXPECT_EQ(apply.toolTip(), "");
    // Tool tips must round-trip, non-ASCII UTF-8 and path characters included.
    for (const std::string tip :
         {"Stores FontColor in Wine prefix /home/ünïcode/.wine", "Stores FontColor in /tmp/r.reg"}) {
        apply.setToolTip(tip);
        EXPECT_EQ(apply.toolTip(), tip);
    }
}

TEST_P(ContractTest, ATextBoxKeepsTheFirstCharactersThatFitItsCapacity) {
    auto& box = form->textBox("Code");
    const std::string pair = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string set, kept;
    };
    // The capacity is 32,767 UTF-16 units. With 32,766 sevens plus a pair, the total is 32,768 and
    // the pair is dropped whole; 32,765 sevens, a pair and an eight keep the pair and drop the
    // eight.
    const Case cases[] = {
        {std::string(32767, '7'), std::string(32767, '7')},
        {std::string(1'000'000, '7'), std::string(32767, '7')},
        {std::string(32766, '7') + pair, std::string(32766, '7')},  // a pair is kept whole or not at all
        {std::string(32765, '7') + pair + "8", std::string(32765, '7') + pair},
        {"Grüße, €5 — 色" + pair, "Grüße, €5 — 色" + pair},
    };
    for (const auto& c : cases) {
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.kept) << c.set.size();
    }
}

// Whatever a control shows, and a text box whatever it holds, a screen reader hears the
// definition's name and description.
TEST_P(ContractTest, ScreenReadersHearTheDefinitionsNamesAndDescriptions) {
    if (!GetParam().accessibleText) GTEST_SKIP() << "no screen reader reads this backend";
    form->show();
    // Text is set first, so that a backend reading the box's contents in place of its name fails.
    form->textBox("Code").setText("12345");
    for (const auto& def : contractWindow().controls) {
        // Only Swatch, Code and Apply have names. Code has no description, so an empty one is
        // expected.
        if (def.accessibleName.empty()) continue;
        SCOPED_TRACE(std::string(def.name));
        const auto [name, description] = GetParam().accessibleText(*form, def.name);
        EXPECT_EQ(name, def.accessibleName);
        EXPECT_EQ(description, def.accessibleDescription);
    }
}

TEST_P(ContractTest, UnknownControlNamesAreRefused) {
    // Both an unknown name and the name of a control of another kind throw std::out_of_range.
    EXPECT_THROW(form->scrollBar("Nope"), std::out_of_range);
    EXPECT_THROW(form->pictureBox("Bar"), std::out_of_range);
}

// Tests are named after the backend, such as headless, qt or win32.
INSTANTIATE_TEST_SUITE_P(Backends, ContractTest, testing::ValuesIn(builtBackends()),
                         [](const testing::TestParamInfo<Backend>& info) { return info.param.name; });

}  // namespace
