#pragma once

#include "platform/form_definition.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_colours.h"

namespace zelquor::platform::win32 {

// A STATIC control: plain text (no & prefixes) that wraps words at its width,
// on an opaque background.
class Win32Label final : public ChildControl {
public:
    Win32Label(const ControlDefinition& def, WindowHandle parent);

    WindowHandle handle() const override { return label_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;

private:
    WindowHandle label_;
    ColourBrush background_;
    std::uint32_t foreground_;
};

// A group box: its caption's & marks the key that moves the focus into it.
class Win32Frame final : public ChildControl {
public:
    Win32Frame(const ControlDefinition& def, WindowHandle parent);

    WindowHandle handle() const override { return frame_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;
    // The letter after the caption's &, lower case; 0 when it has none.
    wchar_t mnemonic() const { return mnemonic_; }

private:
    WindowHandle frame_;
    ColourBrush background_;
    wchar_t mnemonic_ = 0;
};

}  // namespace zelquor::platform::win32
