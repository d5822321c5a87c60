#pragma once

#include <memory>

#include "platform/toolkit.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_colours.h"

namespace zelquor::platform::win32 {

// A one-line EDIT control with no length limit of its own (an EDIT control
// stops at 32,767 characters unless told otherwise) and no input filter.
class Win32TextBox final : public TextBox, public ChildControl {
public:
    Win32TextBox(const ControlDefinition& def, WindowHandle parent);

    std::string text() const override;
    // EN_CHANGE follows, but nothing of the form listens to it.
    void setText(const std::string& text) override;

    WindowHandle handle() const override { return edit_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;

private:
    WindowHandle edit_;
    ColourBrush background_;
    std::uint32_t foreground_;
};

}  // namespace zelquor::platform::win32
