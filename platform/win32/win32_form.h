#pragma once

#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace zelquor::platform::win32 {

// The window of a definition as plain Win32 controls: a fixed-size dialog
// frame with a close box only, every control a child window placed from its
// twips at the monitor's scale, the tab order from the tab indices (Tab,
// Shift+Tab and a frame's Alt+letter handled as a dialog handles them).
class Win32Form final : public Form {
public:
    explicit Win32Form(const FormDefinition& definition);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    ScrollBar& scrollBar(std::string_view name) override { return find(scrollBars_, name); }
    TextBox& textBox(std::string_view name) override { return find(textBoxes_, name); }
    PictureBox& pictureBox(std::string_view name) override { return win32PictureBox(name); }
    CommandButton& commandButton(std::string_view name) override { return find(buttons_, name); }
    Image& image(std::string_view name) override { return find(images_, name); }
    Timer& timer(std::string_view name) override { return win32Timer(name); }

    Picture picture() const override { return definition_.picture; }
    void setTopmost() override;
    Screen& screen() override { return screen_; }
    void processPendingEvents() override;
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void show() override;
    void runOnUiThread(std::function<void()> work) override;
    void setBusy(bool busy) override;
    bool busy() const override { return busy_; }

    // Runs the window's message loop until the window is closed; answers the
    // exit code. Beside the messages it waits for its timers' expirations.
    int run();
    // The system's close command, as the close box gives it: the window goes and run() returns.
    void close();

    Win32PictureBox& win32PictureBox(std::string_view name) { return find(pictureBoxes_, name); }
    Win32Timer& win32Timer(std::string_view name) { return find(timers_, name); }
    Win32Label& win32Label(std::string_view name);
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

    template <class T>
    static T& find(const std::map<std::string, std::unique_ptr<T>, std::less<>>& controls, std::string_view name);
    static MessageLong __stdcall windowProcedure(WindowHandle window, unsigned message, MessageWord wParam,
                                                 MessageLong lParam);
    MessageLong handle(unsigned message, MessageWord wParam, MessageLong lParam);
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
    bool comStarted_ = false;

    std::map<std::string, std::unique_ptr<Win32ScrollBar>, std::less<>> scrollBars_;
    std::map<std::string, std::unique_ptr<Win32TextBox>, std::less<>> textBoxes_;
    std::map<std::string, std::unique_ptr<Win32PictureBox>, std::less<>> pictureBoxes_;
    std::map<std::string, std::unique_ptr<Win32CommandButton>, std::less<>> buttons_;
    std::map<std::string, std::unique_ptr<Win32Image>, std::less<>> images_;
    std::map<std::string, std::unique_ptr<Win32Timer>, std::less<>> timers_;
    std::map<std::string, std::unique_ptr<Win32Label>, std::less<>> labels_;
    std::map<std::string, std::unique_ptr<Win32Frame>, std::less<>> frames_;
    std::vector<Placed> placed_;
    // The control each child window belongs to: Windows reports to the window about its children.
    std::map<WindowHandle, ChildControl*> controlOfWindow_;
    // The focusable controls by tab index; the first takes the focus at show.
    std::vector<WindowHandle> focusOrder_;
};

std::unique_ptr<Win32Form> createForm(const FormDefinition& definition);

}  // namespace zelquor::platform::win32
