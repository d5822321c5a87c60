#pragma once

#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/named_controls.h"
#include "platform/toolkit.h"
#include "platform/win32/child_control.h"
#include "platform/win32/dpi_scale.h"
#include "platform/win32/win32_command_button.h"
#include "platform/win32/win32_image.h"
#include "platform/win32/win32_label.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_pictures.h"
#include "platform/win32/win32_screen.h"
#include "platform/win32/win32_scroll_bar.h"
#include "platform/win32/win32_text_box.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

// The window of a definition as plain Win32 controls: a fixed-size dialog
// frame with a close box only, every control a child window placed from its
// twips at the monitor's scale, the tab order from the tab indices (Tab,
// Shift+Tab and a frame's Alt+letter handled as a dialog handles them).
class Win32Form final : public Form {
public:
    // The screen's pixels are read from `screenSource`.
    explicit Win32Form(const FormDefinition& definition, std::unique_ptr<ScreenSource> screenSource = desktopScreen());
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    ScrollBar& scrollBar(std::string_view name) override { return scrollBars_.at(name); }
    TextBox& textBox(std::string_view name) override { return textBoxes_.at(name); }
    PictureBox& pictureBox(std::string_view name) override { return win32PictureBox(name); }
    CommandButton& commandButton(std::string_view name) override { return buttons_.at(name); }
    Image& image(std::string_view name) override { return images_.at(name); }
    Timer& timer(std::string_view name) override { return win32Timer(name); }

    Picture picture() const override { return definition_.picture; }
    void setTopmost() override;
    Screen& screen() override { return screen_; }
    void processPendingEvents() override;
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void show() override;
    // The window's message loop; beside the messages it waits for its timers' expirations.
    int run() override;
    void close() override;
    void runOnUiThread(std::function<void()> work) override;
    void setBusy(bool busy) override;
    bool busy() const override { return busy_; }

    Win32PictureBox& win32PictureBox(std::string_view name) { return pictureBoxes_.at(name); }
    Win32Timer& win32Timer(std::string_view name) { return timers_.at(name); }
    Win32Label& win32Label(std::string_view name) { return labels_.at(name); }
    Win32Screen& win32Screen() { return screen_; }
    WindowHandle window() const { return window_; }
    // The child window of any control that has one; nullptr for a timer or an unknown name.
    WindowHandle controlWindow(std::string_view name) const;
    const DpiScale& scale() const { return scale_; }

private:
    struct Placed {
        const ControlDefinition* definition;
        ChildControl* control;
        int containerLeft, containerTop;  // twips
    };

    template <class Owner>
    friend const wchar_t* windowClassOf(const wchar_t* name, bool arrowCursor);
    MessageLong handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam);
    void create(const ControlDefinition& def);
    void placeControls();
    void stackByTabIndex();
    void applyFonts();
    void rescale(const DpiScale& scale, const void* suggestedRect);
    // Tab, Shift+Tab and a frame's Alt+letter; answers true when the message was one.
    bool navigate(void* message);
    void dispatch(void* message);
    ChildControl* controlOf(WindowHandle child) const;

    const FormDefinition& definition_;
    DpiScale scale_;
    Win32Screen screen_;
    OwnedIcon icon_;
    std::unique_ptr<ColourBrush> background_;
    WindowHandle window_ = nullptr;
    FontHandle dialogFont_ = nullptr, arialFont_ = nullptr;
    WindowHandle focusWhenInactive_ = nullptr;
    bool busy_ = false;
    // Screen readers get the controls' accessible objects through COM, on this thread.

    NamedControls<Win32ScrollBar> scrollBars_;
    NamedControls<Win32TextBox> textBoxes_;
    NamedControls<Win32PictureBox> pictureBoxes_;
    NamedControls<Win32CommandButton> buttons_;
    NamedControls<Win32Image> images_;
    NamedControls<Win32Timer> timers_;
    NamedControls<Win32Label> labels_;
    NamedControls<Win32Frame> frames_;
    std::vector<Placed> placed_;
    // The control each child window belongs to: Windows reports to the window about its children.
    std::map<WindowHandle, ChildControl*> controlOfWindow_;
    // The focusable controls by tab index; the first takes the focus at show.
    std::vector<WindowHandle> focusOrder_;
};

std::unique_ptr<Win32Form> createForm(const FormDefinition& definition);

}  // namespace zelquor::platform::win32
