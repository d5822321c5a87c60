#pragma once

// The window toolkit that the form is written against. It mirrors the control
// model the program needs, not any one GUI library's: each backend (Qt on the
// desktop, in-memory for tests) keeps these promises, and the contract tests
// hold every backend to them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/form_definition.h"
#include "platform/picture.h"

namespace zelquor::platform {

// A colour as the toolkit takes it: 0x00BBGGRR, or a system colour
// (0x80000000 plus an index) that is resolved only when painted and is handed
// back unchanged when read.
using ColourValue = std::int32_t;

enum class MousePointer : int { Default = 0, Custom = 99 };

struct MouseEventArgs {
    int button = 1;  // 1 left, 2 right, 4 middle
    int shift = 0;
    float x = 0, y = 0;
};

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual std::int16_t value() const = 0;
    // A value outside Min..Max is held to the nearest end. Raises Change at
    // once, inside the assignment, and only when the value differs.
    virtual void setValue(std::int16_t value) = 0;

    std::function<void()> onChange;
    std::function<void()> onScroll;  // raised repeatedly while the thumb is dragged
};

// Holds at most kTextBoxCapacity UTF-16 units (platform/text_capacity.h): a longer text, set or
// typed or pasted, keeps its first characters that fit.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;  // raises no event the form handles
};

class PictureBox {
public:
    virtual ~PictureBox() = default;

    virtual ColourValue backColor() const = 0;
    virtual void setBackColor(ColourValue colour) = 0;  // raises nothing

    virtual Picture picture() const = 0;
    virtual void setPicture(const Picture& picture) = 0;  // an empty picture blanks the box
    virtual void setMouseIcon(const Picture& icon) = 0;
    virtual Picture mouseIcon() const = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    virtual MousePointer mousePointer() const = 0;

    // The persistent drawing surface, in the box's scale units, inside the border.
    virtual float scaleWidth() const = 0;
    virtual float scaleHeight() const = 0;
    // Paints the rectangle between two opposite corners, border and inside,
    // into the persistent image; what falls outside the inner area is clipped.
    virtual void fillRect(float x1, float y1, float x2, float y2, ColourValue colour) = 0;
    // Repaints the box from its persistent image at once, before returning.
    virtual void refresh() = 0;

    std::function<void(const MouseEventArgs&)> onMouseDown;
    std::function<void(const MouseEventArgs&)> onMouseUp;
    std::function<void()> onClick;
};

class CommandButton {
public:
    virtual ~CommandButton() = default;
    // The hint shown while the pointer rests on the button; "" shows none.
    virtual std::string toolTip() const = 0;
    virtual void setToolTip(const std::string& text) = 0;

    std::function<void()> onClick;
};

class Image {
public:
    virtual ~Image() = default;
    virtual Picture picture() const = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual int interval() const = 0;
    // A tick never starts while an earlier tick is still running.
    std::function<void()> onTimer;
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// What the desktop's own colour picker answered to a one-shot pick.
struct PickAnswer {
    enum class Outcome { Picked, Cancelled, Unavailable };
    Outcome outcome = Outcome::Unavailable;
    std::uint32_t colour = 0;  // 0x00BBGGRR, when picked

    static PickAnswer picked(std::uint32_t colour) { return {Outcome::Picked, colour}; }
    static PickAnswer cancelled() { return {Outcome::Cancelled, 0}; }
    static PickAnswer unavailable() { return {Outcome::Unavailable, 0}; }
};

// The whole screen, in screen pixels.
class Screen {
public:
    virtual ~Screen() = default;
    // False when the session's screen cannot be read live, pixel by pixel, under
    // a moving pointer (the dropper then picks once, or says it cannot).
    virtual bool canRead() const = 0;
    virtual std::optional<ScreenPoint> cursorPosition() = 0;
    // The colour of one pixel as 0x00BBGGRR; nothing when the point cannot be read.
    virtual std::optional<std::uint32_t> pixel(ScreenPoint point) = 0;

    // Whether the desktop offers a picker of its own that lets the user take
    // one pixel of any window.
    virtual bool canPickOnce() const { return false; }
    // Starts such a pick. `answer` runs exactly once, on the user-interface
    // thread, normally later from the event loop; a screen that offers no
    // picker answers Unavailable at once. A pick asked for while another is
    // pending is ignored, and its answer never runs.
    virtual void pickOnce(std::function<void(const PickAnswer&)> answer) { answer(PickAnswer::unavailable()); }
};

enum class MessageIcon { Information = 64, Stop = 16 };

// The window built from a definition: its controls by name, and the window-wide
// operations the form uses.
class Form {
public:
    virtual ~Form() = default;

    virtual ScrollBar& scrollBar(std::string_view name) = 0;
    virtual TextBox& textBox(std::string_view name) = 0;
    virtual PictureBox& pictureBox(std::string_view name) = 0;
    virtual CommandButton& commandButton(std::string_view name) = 0;
    virtual Image& image(std::string_view name) = 0;
    virtual Timer& timer(std::string_view name) = 0;

    // The window's own Picture.
    virtual Picture picture() const = 0;
    // Puts the window in the topmost band without moving, resizing or showing it.
    virtual void setTopmost() = 0;
    virtual Screen& screen() = 0;
    // Dispatches every event already queued for the program and returns;
    // other handlers may run inside it.
    virtual void processPendingEvents() = 0;
    // Modal: returns when the user has closed the box.
    virtual void messageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // Shows the window at its place; the focus goes to the lowest tab index that can take it.
    virtual void show() = 0;
    // Runs the event loop until the window is closed and answers the program's exit code. The
    // entry calls it once, after show(); work posted before it runs inside it.
    virtual int run() = 0;
    // The system's close command, as the window's close box gives it, from inside run() (a
    // handler or posted work): the window goes and run() returns.
    virtual void close() = 0;

    // Runs work on the user-interface thread later, from the event loop or from
    // processPendingEvents, in the order it was posted. May be called from any thread.
    virtual void runOnUiThread(std::function<void()> work) = 0;
    // While busy, the pointer over the window shows that the program is working;
    // the window still takes every event.
    virtual void setBusy(bool busy) = 0;
    virtual bool busy() const = 0;
};

}  // namespace zelquor::platform
