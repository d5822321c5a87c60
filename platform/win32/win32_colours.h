#pragma once

#include <cstdint>

#include "platform/toolkit.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// The colour a value paints as, 0x00BBGGRR: system colours are the desktop's
// own (GetSysColor), so a control in the button-face colour matches the
// window around it.
std::uint32_t paintedColour(ColourValue colour);

// A solid brush of a control's colour; system colours use the desktop's
// shared brushes, which are never deleted.
class ColourBrush {
public:
    explicit ColourBrush(ColourValue colour);
    ~ColourBrush();
    ColourBrush(const ColourBrush&) = delete;
    ColourBrush& operator=(const ColourBrush&) = delete;

    BrushHandle handle() const { return brush_; }
    std::uint32_t colour() const { return painted_; }

private:
    BrushHandle brush_;
    std::uint32_t painted_;
    bool owned_;
};

// A control's answer to its parent's WM_CTLCOLOR* message (wParam: the control's device context):
// its text in `foreground` on `background`, whose brush fills the rest. Answers true.
bool answerControlColours(const ColourBrush& background, std::uint32_t foreground, MessageWord wParam,
                          MessageLong& result);

}  // namespace zelquor::platform::win32
