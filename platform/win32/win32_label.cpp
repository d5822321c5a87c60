#include "platform/win32/win32_label.h"

#include <cwctype>
#include <string>

#include <windows.h>

#include "platform/label_text.h"
#include "platform/system_colours.h"
#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32 {

namespace {
std::string labelText(const ControlDefinition& def) {
    return def.breakAtBlankRuns ? breakAtBlankRuns(def.caption) : std::string(def.caption);
}
}  // namespace

Win32Label::Win32Label(const ControlDefinition& def, WindowHandle parent)
    : label_(createChildWindow(
          L"STATIC", labelText(def),
          (def.align == TextAlign::Centre ? SS_CENTER : SS_LEFT) | SS_NOPREFIX | (def.bordered ? WS_BORDER : 0), 0,
          parent)),
      background_(def.backColor.value_or(system_colour::kButtonFace)),
      foreground_(paintedColour(def.foreColor.value_or(system_colour::kButtonText))) {}

bool Win32Label::onParentMessage(unsigned message, MessageWord wParam, MessageLong, MessageLong& result) {
    return message == WM_CTLCOLORSTATIC && answerControlColours(background_, foreground_, wParam, result);
}

Win32Frame::Win32Frame(const ControlDefinition& def, WindowHandle parent)
    : frame_(createChildWindow(L"BUTTON", def.caption, BS_GROUPBOX, 0, parent)),
      background_(def.backColor.value_or(system_colour::kButtonFace)) {
    const std::wstring caption = toWide(def.caption);
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] != L'&') {
            mnemonic_ = static_cast<wchar_t>(std::towlower(caption[i + 1]));
            break;
        }
        ++i;  // "&&" is a plain ampersand
    }
}

bool Win32Frame::onParentMessage(unsigned message, MessageWord wParam, MessageLong, MessageLong& result) {
    return message == WM_CTLCOLORSTATIC &&
           answerControlColours(background_, paintedColour(system_colour::kButtonText), wParam, result);
}

}  // namespace zelquor::platform::win32
