#include "platform/win32/wide_text.h"

#include "text/utf.h"

namespace zelquor::platform::win32 {

std::wstring toWide(std::string_view utf8) { return text::Utf8ToWideReplacing(utf8); }

std::string toUtf8(std::wstring_view utf16) { return text::WideToUtf8Replacing(utf16); }

}  // namespace zelquor::platform::win32
