#include "platform/headless/headless_form.h"

#include <algorithm>
#include <stdexcept>

#include "platform/fill_rect_pixels.h"
#include "platform/system_colours.h"

namespace zelquor::platform::headless {

namespace {
constexpr int kPictureBoxBorderPixels = 2;
}

HeadlessScrollBar::HeadlessScrollBar(const ControlDefinition& def)
    : value_(static_cast<std::int16_t>(def.value)), min_(def.min), max_(def.max) {}

void HeadlessScrollBar::setValue(std::int16_t value) {
    // A value outside Min..Max is held to the nearest end, as a desktop scroll bar does.
    value = static_cast<std::int16_t>(std::clamp<int>(value, min_, max_));
    if (value == value_) return;
    value_ = value;
    ++changes_;
    if (onChange) onChange();
}

void HeadlessScrollBar::dragTo(std::int16_t value) {
    value_ = static_cast<std::int16_t>(std::clamp<int>(value, min_, max_));
    ++scrolls_;
    if (onScroll) onScroll();
}

void HeadlessScrollBar::step(int delta) {
    setValue(static_cast<std::int16_t>(std::clamp<int>(value_ + delta, min_, max_)));
}

HeadlessPictureBox::HeadlessPictureBox(const ControlDefinition& def, ColourValue defaultBackColor)
    : backColor_(def.backColor.value_or(defaultBackColor)),
      picture_(def.picture),
      innerWidth_(std::max(0, twipsToPixels(def.width) - 2 * kPictureBoxBorderPixels)),
      innerHeight_(std::max(0, twipsToPixels(def.height) - 2 * kPictureBoxBorderPixels)),
      unitsPerPixel_(def.scale == ScaleUnit::Pixels ? 1.0f : static_cast<float>(kTwipsPerPixelAt96Dpi)),
      image_(static_cast<std::size_t>(innerWidth_) * static_cast<std::size_t>(innerHeight_)) {}

void HeadlessPictureBox::fillRect(float x1, float y1, float x2, float y2, ColourValue colour) {
    ++fills_;
    const auto area = fillRectPixels(x1, y1, x2, y2, unitsPerPixel_, innerWidth_, innerHeight_);
    if (!area) return;
    const std::uint32_t painted = resolveColour(colour);
    for (int y = area->top; y <= area->bottom; ++y)
        for (int x = area->left; x <= area->right; ++x)
            image_[static_cast<std::size_t>(y) * static_cast<std::size_t>(innerWidth_) + static_cast<std::size_t>(x)] =
                painted;
}

bool HeadlessPictureBox::drawnAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= innerWidth_ || y >= innerHeight_) return false;
    return image_[static_cast<std::size_t>(y) * static_cast<std::size_t>(innerWidth_) + static_cast<std::size_t>(x)]
        .has_value();
}

std::uint32_t HeadlessPictureBox::pixelAt(int x, int y) const {
    if (!drawnAt(x, y)) return resolveColour(backColor_);
    return *image_[static_cast<std::size_t>(y) * static_cast<std::size_t>(innerWidth_) + static_cast<std::size_t>(x)];
}

void HeadlessPictureBox::mouseDown(int button) {
    if (onMouseDown) onMouseDown(MouseEventArgs{button, 0, 0, 0});
}

void HeadlessPictureBox::mouseUp(int button) {
    if (onMouseUp) onMouseUp(MouseEventArgs{button, 0, 0, 0});
}

void HeadlessPictureBox::click() {
    mouseDown();
    mouseUp();
    if (onClick) onClick();
}

bool ManualTimer::tick() {
    if (!enabled_ || ticking_ || !onTimer) return false;
    ticking_ = true;
    try {
        onTimer();
    } catch (...) {
        ticking_ = false;
        throw;
    }
    ticking_ = false;
    return true;
}

std::optional<ScreenPoint> ScriptedScreen::cursorPosition() {
    if (!readable_) return std::nullopt;
    return pointer_;
}

std::optional<std::uint32_t> ScriptedScreen::pixel(ScreenPoint point) {
    ++reads_;
    if (onRead) onRead();
    if (!readable_) return std::nullopt;
    const auto it = pixels_.find({point.x, point.y});
    if (it != pixels_.end()) return it->second;
    return fill_;
}

void ScriptedScreen::pickOnce(std::function<void(const PickAnswer&)> answer) {
    ++pickRequests_;
    if (!pickable_)
        answer(PickAnswer::unavailable());
    else if (!pendingPick_)
        pendingPick_ = std::move(answer);
}

bool ScriptedScreen::answerPick(const PickAnswer& answer) {
    if (!pendingPick_) return false;
    // Taken out first: the answer may start the next pick.
    auto pending = std::move(pendingPick_);
    pendingPick_ = nullptr;
    pending(answer);
    return true;
}

HeadlessForm::HeadlessForm(const FormDefinition& definition) : definition_(definition) {
    for (const auto& def : definition.controls) {
        const std::string name(def.name);
        switch (def.kind) {
        case ControlKind::ScrollBar: scrollBars_.add(name, std::make_unique<HeadlessScrollBar>(def)); break;
        case ControlKind::TextBox: textBoxes_.add(name, std::make_unique<HeadlessTextBox>(def)); break;
        case ControlKind::PictureBox:
            pictureBoxes_.add(name, std::make_unique<HeadlessPictureBox>(def, system_colour::kButtonFace));
            break;
        case ControlKind::CommandButton: buttons_.add(name, std::make_unique<HeadlessCommandButton>()); break;
        case ControlKind::Image: images_.add(name, std::make_unique<HeadlessImage>(def)); break;
        case ControlKind::Timer: timers_.add(name, std::make_unique<ManualTimer>(def)); break;
        case ControlKind::Label:
        case ControlKind::Frame: break;
        }
    }
}

HeadlessScrollBar& HeadlessForm::headlessScrollBar(std::string_view name) { return scrollBars_.at(name); }
HeadlessTextBox& HeadlessForm::headlessTextBox(std::string_view name) { return textBoxes_.at(name); }
HeadlessPictureBox& HeadlessForm::headlessPictureBox(std::string_view name) { return pictureBoxes_.at(name); }
HeadlessCommandButton& HeadlessForm::headlessCommandButton(std::string_view name) { return buttons_.at(name); }
ManualTimer& HeadlessForm::manualTimer(std::string_view name) { return timers_.at(name); }
Image& HeadlessForm::image(std::string_view name) { return images_.at(name); }

void HeadlessForm::processPendingEvents() {
    ++processCalls_;
    while (!queue_.empty()) {
        auto event = std::move(queue_.front());
        queue_.pop_front();
        event();
    }
    std::deque<std::function<void()>> work;
    {
        const std::lock_guard lock(uiWorkMutex_);
        work.swap(uiWork_);
    }
    for (auto& item : work) item();
}

void HeadlessForm::runOnUiThread(std::function<void()> work) {
    {
        const std::lock_guard lock(uiWorkMutex_);
        uiWork_.push_back(std::move(work));
    }
    uiWorkPosted_.notify_all();
}

int HeadlessForm::run() {
    for (;;) {
        processPendingEvents();
        std::unique_lock lock(uiWorkMutex_);
        if (closed_) break;
        uiWorkPosted_.wait(lock, [this] { return !uiWork_.empty() || closed_; });
    }
    shown_ = false;
    return 0;
}

void HeadlessForm::close() {
    {
        const std::lock_guard lock(uiWorkMutex_);
        closed_ = true;
    }
    uiWorkPosted_.notify_all();
}

bool HeadlessForm::runUiWork(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(uiWorkMutex_);
        if (!uiWorkPosted_.wait_for(lock, timeout, [this] { return !uiWork_.empty(); })) return false;
    }
    processPendingEvents();
    return true;
}

void HeadlessForm::messageBox(const std::string& text, const std::string& title, MessageIcon icon) {
    messages_.push_back(RecordedMessage{text, title, icon});
    if (onMessageBox) onMessageBox(messages_.back());
}

void HeadlessForm::show() {
    shown_ = true;
    const ControlDefinition* first = nullptr;
    for (const auto& def : definition_.controls)
        if (takesFocus(def.kind) && def.tabIndex >= 0 && (!first || def.tabIndex < first->tabIndex)) first = &def;
    if (first) focused_ = std::string(first->name);
}

std::unique_ptr<HeadlessForm> createForm(const FormDefinition& definition) {
    return std::make_unique<HeadlessForm>(definition);
}

}  // namespace zelquor::platform::headless
