#include "platform/win32/win32_command_button.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "platform/system_colours.h"
#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

Win32CommandButton::Win32CommandButton(const ControlDefinition& def, WindowHandle parent)
    : button_(createChildWindow(L"BUTTON", def.caption, (def.graphicalFace ? BS_OWNERDRAW : BS_PUSHBUTTON) | WS_TABSTOP,
                                0, parent)) {
    if (def.graphicalFace) face_ = std::make_unique<ColourBrush>(def.backColor.value_or(system_colour::kButtonFace));
}

Win32CommandButton::~Win32CommandButton() {
    if (toolTip_) DestroyWindow(toolTip_);
}

namespace {
TTTOOLINFOW toolFor(HWND button) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(button);
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    return tool;
}
}  // namespace

// A tooltip control of the button's own, which watches the pointer over the button itself.
void Win32CommandButton::setToolTip(const std::string& text) {
    std::wstring wide = toWide(text);
    TTTOOLINFOW tool = toolFor(button_);
    tool.lpszText = wide.data();
    if (!toolTip_) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
        InitCommonControlsEx(&classes);
        toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(button_),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!toolTip_) return;
        // Lines break where the text breaks them, not at the tip's default width.
        SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

std::string Win32CommandButton::toolTip() const {
    if (!toolTip_) return {};
    std::vector<wchar_t> text(4096, L'\0');
    TTTOOLINFOW tool = toolFor(button_);
    tool.lpszText = text.data();
    SendMessageW(toolTip_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return toUtf8(text.data());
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
