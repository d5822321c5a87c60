#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

// The program's text is UTF-8; the registry, Windows' wide calls and the registry editor's files
// speak UTF-16. Every conversion between the two goes through here, in one of two policies:
//
// - Strict: text that is not well-formed (a byte that starts or continues no character, an
//   overlong form, a surrogate or a code point beyond U+10FFFF in UTF-8; an unpaired surrogate in
//   UTF-16) is refused, and the call says so. For what is stored: nothing may change on the way.
// - Replacing: each ill-formed part becomes U+FFFD (in UTF-8, each maximal part that could start
//   a character, as the Unicode standard recommends). For what is shown: something always shows.
//
// A NUL is a character like any other, in both directions.

namespace zelquor::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

bool Utf8ToUtf16Strict(std::string_view utf8, std::u16string& utf16);
std::u16string Utf8ToUtf16Replacing(std::string_view utf8);

bool Utf16ToUtf8Strict(std::u16string_view utf16, std::string& utf8);
std::string Utf16ToUtf8Replacing(std::u16string_view utf16);

bool IsUtf8(std::string_view text);

// How many UTF-16 units the replacing conversion gives (the registry counts names in them): a
// character beyond the Basic Multilingual Plane counts two, an ill-formed part one.
std::size_t CountUtf16Units(std::string_view utf8);
// The longest start of utf8 whose replacing conversion fits in `units` UTF-16 units; it ends
// between two characters (a character beyond the Basic Multilingual Plane is kept whole or not at
// all).
std::string_view FirstUtf16Units(std::string_view utf8, std::size_t units);

// UTF-16LE bytes, two to a unit, as the registry keeps string data; an odd last byte is no unit
// and is left out.
std::u16string FromUtf16LeBytes(const std::uint8_t* bytes, std::size_t size);
std::vector<std::uint8_t> ToUtf16LeBytes(std::u16string_view utf16);

#if WCHAR_MAX <= 0xFFFF
// Where wchar_t is a UTF-16 unit (Windows), the same for the wide calls' strings.
bool Utf8ToWideStrict(std::string_view utf8, std::wstring& wide);
std::wstring Utf8ToWideReplacing(std::string_view utf8);
std::string WideToUtf8Replacing(std::wstring_view wide);
#endif

}  // namespace zelquor::text
