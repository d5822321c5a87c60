#pragma once

#include <string>
#include <string_view>

namespace zelquor::platform::win32 {

// The program speaks UTF-8; Windows' wide calls speak UTF-16. Malformed
// input becomes U+FFFD rather than being dropped.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace zelquor::platform::win32
