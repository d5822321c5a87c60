#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_colours.h"

namespace zelquor::platform::win32 {

// A push button; with a graphical face it is drawn by the program: its
// BackColor inside a raised edge (sunken while pressed), no text.
class Win32CommandButton final : public CommandButton, public ChildControl {
public:
    Win32CommandButton(const ControlDefinition& def, WindowHandle parent);

    ~Win32CommandButton() override;

    std::string toolTip() const override;
    void setToolTip(const std::string& text) override;

    WindowHandle handle() const override { return button_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;

private:
    void drawFace(const void* drawItem) const;

    WindowHandle button_;
    WindowHandle toolTip_ = nullptr;     // made with the first tip
    std::unique_ptr<ColourBrush> face_;  // only for a graphical face
};

}  // namespace zelquor::platform::win32
