#include "platform/win32/win32_text_box.h"

#include <windows.h>

#include "platform/system_colours.h"
#include "platform/text_capacity.h"
#include "text/utf.h"
#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

Win32TextBox::Win32TextBox(const ControlDefinition& def, WindowHandle parent)
    : edit_(createChildWindow(L"EDIT", def.caption, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP,
                              def.flatBorder ? 0 : WS_EX_CLIENTEDGE, parent)),
      background_(def.backColor.value_or(system_colour::kWindow)),
      foreground_(paintedColour(def.foreColor.value_or(system_colour::kWindowText))) {
    SendMessageW(edit_, EM_SETLIMITTEXT, kTextBoxCapacity, 0);  // what the user can type or paste
}

std::string Win32TextBox::text() const {
    const int length = GetWindowTextLengthW(edit_);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(edit_, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return toUtf8(wide);
}

// The limit holds only for typing: a text set from the program is cut here.
void Win32TextBox::setText(const std::string& text) {
    SetWindowTextW(edit_, toWide(text::FirstUtf16Units(text, kTextBoxCapacity)).c_str());
}

bool Win32TextBox::onParentMessage(unsigned message, MessageWord wParam, MessageLong, MessageLong& result) {
    return message == WM_CTLCOLOREDIT && answerControlColours(background_, foreground_, wParam, result);
}

}  // namespace zelquor::platform::win32
