#include "platform/win32/win32_command_button.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/system_colours.h"

namespace zelquor::platform::win32 {

Win32CommandButton::Win32CommandButton(const ControlDefinition& def, WindowHandle parent)
    : button_(createChildWindow(L"BUTTON", def.caption, (def.graphicalFace ? BS_OWNERDRAW : BS_PUSHBUTTON) | WS_TABSTOP,
                                0, parent)) {
    if (def.graphicalFace) face_ = std::make_unique<ColourBrush>(def.backColor.value_or(system_colour::kButtonFace));
}

bool Win32CommandButton::onParentMessage(unsigned message, MessageWord wParam, MessageLong lParam,
                                         MessageLong& result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (onClick) onClick();
        result = 0;
        return true;
    }
    if (message == WM_DRAWITEM && face_) {
        drawFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    return false;
}

void Win32CommandButton::drawFace(const void* item) const {
    const auto& draw = *static_cast<const DRAWITEMSTRUCT*>(item);
    RECT r = draw.rcItem;
    const bool pressed = (draw.itemState & ODS_SELECTED) != 0;
    FillRect(draw.hDC, &r, face_->handle());
    DrawEdge(draw.hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (draw.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(draw.hDC, &focus);
    }
}

}  // namespace zelquor::platform::win32
