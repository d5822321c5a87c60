#pragma once

// The in-memory toolkit: deterministic controls that count what is written to
// them, an event queue that "process pending events" drains, a manual timer, a
// scripted screen and message boxes that record instead of blocking.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/named_controls.h"
#include "platform/text_capacity.h"
#include "text/utf.h"
#include "platform/toolkit.h"

namespace zelquor::platform::headless {

class HeadlessScrollBar final : public ScrollBar {
public:
    explicit HeadlessScrollBar(const ControlDefinition& def);
    std::int16_t value() const override { return value_; }
    void setValue(std::int16_t value) override;

    // The user drags the thumb to `value`: Scroll is raised (Change is not).
    void dragTo(std::int16_t value);
    // The user clicks an arrow or the trough, or presses a key: the value moves
    // by `delta` within Min..Max, raising Change when it moved.
    void step(int delta);

    int min() const { return min_; }
    int max() const { return max_; }
    int changeCount() const { return changes_; }
    int scrollCount() const { return scrolls_; }

private:
    std::int16_t value_;
    int min_, max_;
    int changes_ = 0, scrolls_ = 0;
};

class HeadlessTextBox final : public TextBox {
public:
    explicit HeadlessTextBox(const ControlDefinition& def) : text_(def.caption) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override {
        text_ = text::FirstUtf16Units(text, kTextBoxCapacity);
        ++writes_;
    }
    // What the user types or pastes: no event reaches the form.
    void type(const std::string& text) { text_ = text::FirstUtf16Units(text, kTextBoxCapacity); }
    int writeCount() const { return writes_; }

private:
    std::string text_;
    int writes_ = 0;
};

class HeadlessPictureBox final : public PictureBox {
public:
    HeadlessPictureBox(const ControlDefinition& def, ColourValue defaultBackColor);

    ColourValue backColor() const override { return backColor_; }
    void setBackColor(ColourValue colour) override {
        backColor_ = colour;
        ++backColorWrites_;
    }
    Picture picture() const override { return picture_; }
    void setPicture(const Picture& picture) override {
        picture_ = picture;
        ++pictureWrites_;
    }
    void setMouseIcon(const Picture& icon) override { mouseIcon_ = icon; }
    Picture mouseIcon() const override { return mouseIcon_; }
    void setMousePointer(MousePointer pointer) override { pointer_ = pointer; }
    MousePointer mousePointer() const override { return pointer_; }

    float scaleWidth() const override { return static_cast<float>(innerWidth_) * unitsPerPixel_; }
    float scaleHeight() const override { return static_cast<float>(innerHeight_) * unitsPerPixel_; }
    void fillRect(float x1, float y1, float x2, float y2, ColourValue colour) override;
    void refresh() override { ++refreshes_; }

    // The colour shown at an inner pixel (0x00BBGGRR): what was drawn there,
    // else the background.
    std::uint32_t pixelAt(int x, int y) const;
    bool drawnAt(int x, int y) const;
    int innerWidth() const { return innerWidth_; }
    int innerHeight() const { return innerHeight_; }

    int backColorWrites() const { return backColorWrites_; }
    int pictureWrites() const { return pictureWrites_; }
    int fillCount() const { return fills_; }
    int refreshCount() const { return refreshes_; }

    // The user's mouse, delivered as the event loop would deliver it.
    void mouseDown(int button = 1);
    void mouseUp(int button = 1);
    void click();

private:
    ColourValue backColor_;
    Picture picture_, mouseIcon_;
    MousePointer pointer_ = MousePointer::Default;
    int innerWidth_, innerHeight_;
    float unitsPerPixel_;
    std::vector<std::optional<std::uint32_t>> image_;
    int backColorWrites_ = 0, pictureWrites_ = 0, fills_ = 0, refreshes_ = 0;
};

class HeadlessCommandButton final : public CommandButton {
public:
    std::string toolTip() const override { return toolTip_; }
    void setToolTip(const std::string& text) override { toolTip_ = text; }
    void click() {
        if (onClick) onClick();
    }

private:
    std::string toolTip_;
};

class HeadlessImage final : public Image {
public:
    explicit HeadlessImage(const ControlDefinition& def) : picture_(def.picture) {}
    Picture picture() const override { return picture_; }

private:
    Picture picture_;
};

// Ticks only when the test says so; a tick never starts inside another.
class ManualTimer final : public Timer {
public:
    explicit ManualTimer(const ControlDefinition& def) : enabled_(def.enabled), interval_(def.intervalMs) {}
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    int interval() const override { return interval_; }
    // Delivers one tick if the timer is enabled and not already ticking.
    bool tick();

private:
    bool enabled_;
    int interval_;
    bool ticking_ = false;
};

// A screen whose pointer and pixels the test sets.
class ScriptedScreen final : public Screen {
public:
    bool canRead() const override { return readable_; }
    std::optional<ScreenPoint> cursorPosition() override;
    std::optional<std::uint32_t> pixel(ScreenPoint point) override;

    void setReadable(bool readable) { readable_ = readable; }
    void movePointer(int x, int y) { pointer_ = ScreenPoint{x, y}; }
    void losePointer() { pointer_.reset(); }
    void setPixel(int x, int y, std::uint32_t colour) { pixels_[{x, y}] = colour; }
    void clearPixel(int x, int y) { pixels_.erase({x, y}); }
    // Colour of every pixel not set one by one; nothing means unreadable.
    void fill(std::optional<std::uint32_t> colour) { fill_ = colour; }
    int pixelReads() const { return reads_; }
    // Runs inside each pixel read, before it answers (to script what happens meanwhile).
    std::function<void()> onRead;

    // The desktop's one-shot picker: offered when set, and answered when the test says so.
    bool canPickOnce() const override { return pickable_; }
    void pickOnce(std::function<void(const PickAnswer&)> answer) override;
    void setPickable(bool pickable) { pickable_ = pickable; }
    int pickRequests() const { return pickRequests_; }
    bool pickPending() const { return static_cast<bool>(pendingPick_); }
    // Answers the pick that is waiting; false when none is.
    bool answerPick(const PickAnswer& answer);

private:
    bool pickable_ = false;
    int pickRequests_ = 0;
    std::function<void(const PickAnswer&)> pendingPick_;
    bool readable_ = true;
    std::optional<ScreenPoint> pointer_ = ScreenPoint{0, 0};
    std::map<std::pair<int, int>, std::uint32_t> pixels_;
    std::optional<std::uint32_t> fill_ = 0;
    int reads_ = 0;
};

struct RecordedMessage {
    std::string text, title;
    MessageIcon icon;
};

class HeadlessForm final : public Form {
public:
    explicit HeadlessForm(const FormDefinition& definition);

    ScrollBar& scrollBar(std::string_view name) override { return headlessScrollBar(name); }
    TextBox& textBox(std::string_view name) override { return headlessTextBox(name); }
    PictureBox& pictureBox(std::string_view name) override { return headlessPictureBox(name); }
    CommandButton& commandButton(std::string_view name) override { return headlessCommandButton(name); }
    Image& image(std::string_view name) override;
    Timer& timer(std::string_view name) override { return manualTimer(name); }

    Picture picture() const override { return definition_.picture; }
    void setTopmost() override { topmost_ = true; }
    Screen& screen() override { return screen_; }
    void processPendingEvents() override;
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void show() override;
    // Runs what the user does (post) and the posted work until close(); answers 0.
    int run() override;
    // May be called from any thread.
    void close() override;
    void runOnUiThread(std::function<void()> work) override;
    void setBusy(bool busy) override { busy_ = busy; }
    bool busy() const override { return busy_; }

    // Waits until work has been posted to the user-interface thread, then runs all
    // that is waiting, as the event loop would; false when none came in time.
    bool runUiWork(std::chrono::milliseconds timeout);

    HeadlessScrollBar& headlessScrollBar(std::string_view name);
    HeadlessTextBox& headlessTextBox(std::string_view name);
    HeadlessPictureBox& headlessPictureBox(std::string_view name);
    HeadlessCommandButton& headlessCommandButton(std::string_view name);
    ManualTimer& manualTimer(std::string_view name);
    ScriptedScreen& scriptedScreen() { return screen_; }

    // The event queue: what the user does while a handler runs waits here
    // until the handler processes pending events or returns to the loop.
    void post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    std::size_t pendingEvents() const { return queue_.size(); }
    int processPendingEventsCalls() const { return processCalls_; }

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    // Runs while a message box is open, before it is closed.
    std::function<void(const RecordedMessage&)> onMessageBox;

    bool topmost() const { return topmost_; }
    bool shown() const { return shown_; }
    std::string_view focusedControl() const { return focused_; }

private:
    const FormDefinition& definition_;
    NamedControls<HeadlessScrollBar> scrollBars_;
    NamedControls<HeadlessTextBox> textBoxes_;
    NamedControls<HeadlessPictureBox> pictureBoxes_;
    NamedControls<HeadlessCommandButton> buttons_;
    NamedControls<HeadlessImage> images_;
    NamedControls<ManualTimer> timers_;
    ScriptedScreen screen_;
    std::deque<std::function<void()>> queue_;
    // Work posted from any thread for the user-interface thread.
    std::mutex uiWorkMutex_;
    std::condition_variable uiWorkPosted_;
    std::deque<std::function<void()>> uiWork_;
    bool closed_ = false;  // guarded by uiWorkMutex_, as it wakes run() as posted work does
    bool busy_ = false;
    std::vector<RecordedMessage> messages_;
    int processCalls_ = 0;
    bool topmost_ = false, shown_ = false;
    std::string focused_;
};

std::unique_ptr<HeadlessForm> createForm(const FormDefinition& definition);

}  // namespace zelquor::platform::headless
