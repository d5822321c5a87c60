#pragma once

// What a user does to the window, delivered the way Windows delivers it
// (posted keys that go through the window's dialog handling, the reports a
// scroll bar sends its parent, mouse buttons on a control), and screens that
// show something else, for the tests of the Win32 backend, which include no
// Windows header.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_screen.h"

namespace zelquor::platform::win32::synthetic {

namespace key {
constexpr unsigned kTab = 0x09, kReturn = 0x0D, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23,
                   kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
}  // namespace key

namespace scroll {
constexpr int kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3, kThumbPosition = 4, kThumbTrack = 5,
              kLeft = 6, kRight = 7, kEndScroll = 8;
}  // namespace scroll

// Posts a key press and release to the window with the focus; the form's
// next "process pending events" delivers them. Shift is held, or not, as
// asked, until the next press.
void pressKey(unsigned virtualKey, bool shift = false);
// Posts Alt+letter to the window with the focus.
void pressAltLetter(wchar_t letter);

// A scroll bar's report to its parent of what the user did to it.
void scrollBarAction(WindowHandle bar, int request, int position = 0);

// A mouse button pressed or let go at a point of a window's client area
// (pixels; outside the window while it holds the pointer). button: 1, 2, 4.
void mouseButton(WindowHandle window, int button, bool down, int x, int y);
// Another window takes the pointer away (as a window popping up does).
void takePointerAway();

// What Windows tells a per-monitor aware window moved to a monitor of another
// scale: the new dots per inch and a place for it (left and top kept).
void changeMonitorScale(WindowHandle window, int dpi);

// Replaces a text box's selection as typing or pasting does (length limit honoured).
void typeOver(WindowHandle edit, const std::string& utf8);

// What a screen reader is told the window is called (its accessible object's name).
std::string accessibleName(WindowHandle window);
// What a screen reader is told the window is for (its accessible object's description).
std::string accessibleDescription(WindowHandle window);

// A stand-in for the screen's device context, as a session gives one whose
// screen shows something other than the windows on it: one colour everywhere
// (0x00BBGGRR), or, with none, no pixel at all (every read fails).
class PaintedScreen {
public:
    explicit PaintedScreen(std::optional<std::uint32_t> colour);
    ~PaintedScreen();
    PaintedScreen(const PaintedScreen&) = delete;
    PaintedScreen& operator=(const PaintedScreen&) = delete;
    DeviceContext dc() const { return dc_; }

private:
    DeviceContext dc_ = nullptr;
    void* bitmap_ = nullptr;
    void* previous_ = nullptr;
};

// The screen a form is given at its creation, to read the desktop's pixels from; while a test
// shows a stand-in (a PaintedScreen's context), that is read instead.
class SwitchableScreen final : public ScreenSource {
public:
    // nullptr: the desktop's own screen again.
    void show(DeviceContext standIn) { standIn_ = standIn; }
    DeviceContext take() override { return standIn_ ? standIn_ : desktop_->take(); }
    void giveBack(DeviceContext screen) override {
        if (screen != standIn_) desktop_->giveBack(screen);
    }

private:
    std::unique_ptr<ScreenSource> desktop_ = desktopScreen();
    DeviceContext standIn_ = nullptr;
};

WindowHandle focusedWindow();
// Gives the keyboard focus to a window, as a click or Tab would.
void focus(WindowHandle window);
// One pixel of what the window paints now (0x00BBGGRR), asked of it as a printout.
std::uint32_t paintedPixel(WindowHandle window, int x, int y);
// What a picture box shows inside its border, painted afresh off screen: 0x00BBGGRR, top row first.
struct Shown {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
Shown shownInside(const Win32PictureBox& box);
// The desktop's colour for selected items and the focus.
std::uint32_t highlightColour();
bool hasPointer(WindowHandle window);
bool isTopmost(WindowHandle window);
bool isVisible(WindowHandle window);
bool isResizable(WindowHandle window);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};
// A child's place in its parent's client area, and a window's client size (left, top 0).
Rect placeInParent(WindowHandle child);
Rect clientArea(WindowHandle window);
// The client area's top-left corner on the screen.
Rect clientOnScreen(WindowHandle window);

}  // namespace zelquor::platform::win32::synthetic
