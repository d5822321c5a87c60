#pragma once

#include <string>
#include <vector>

#include "platform/form_definition.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_colours.h"

namespace zelquor::platform::win32 {

// A STATIC control that draws its own text: plain text (no & prefixes) that
// wraps words at its width, on an opaque background. A line that a control
// lying on the label would cover moves down below that control, so that every
// line stays readable whatever the font's metrics.
class Win32Label final : public ChildControl {
public:
    Win32Label(const ControlDefinition& def, WindowHandle parent);
    ~Win32Label() override;
    Win32Label(const Win32Label&) = delete;
    Win32Label& operator=(const Win32Label&) = delete;

    WindowHandle handle() const override { return label_; }
    bool onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam, MessageLong& result) override;

    // One line as the label draws it, in the label's client pixels: its text
    // starts at left, top and is one line of the label's font high.
    struct Line {
        std::wstring text;
        int left = 0, top = 0;
    };
    // The lines in the label's font at its present size and place.
    std::vector<Line> lines() const;
    // The font the text is drawn in: the window's, or where a word would not
    // fit the label's width in it, the largest smaller size in which it does.
    FontHandle font() const;

private:
    void paint(DeviceContext dc) const;
    std::vector<Line> layout(DeviceContext dc) const;

    WindowHandle label_;
    ColourBrush background_;
    std::uint32_t foreground_;
    bool centred_;
    // The smaller font made for the window's font at the label's width.
    mutable FontHandle fittedFrom_ = nullptr, fitted_ = nullptr;
    mutable int fittedWidth_ = -1;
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
