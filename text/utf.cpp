#include "text/utf.h"

namespace zelquor::text {

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One character decoded from the front of utf8, or the length of the ill-formed part there: the
// longest prefix of a well-formed sequence, at least one byte.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

Decoded DecodeUtf8(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length;
    char32_t cp;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= utf8.size()) return {0, k, false};
        const auto next = static_cast<unsigned char>(utf8[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {0, k, false};
        cp = (cp << 6) | (next & 0x3F);
    }
    return {cp, length, true};
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Both UTF-8 policies: false at the first ill-formed part when strict.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& utf16, bool strict) {
    utf16.clear();
    utf16.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = DecodeUtf8(utf8, at);
        if (!d.valid && strict) return false;
        AppendUtf16(utf16, d.valid ? d.codePoint : kReplacementCharacter);
        at += d.length;
    }
    return true;
}

// Both UTF-16 policies, for any unit type of 16 bits.
template <typename Unit>
bool Utf16ToUtf8(std::basic_string_view<Unit> utf16, std::string& utf8, bool strict) {
    utf8.clear();
    utf8.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(utf16[i]);
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(static_cast<char16_t>(utf16[i + 1]))) {
            AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            if (strict) return false;
            AppendUtf8(utf8, kReplacementCharacter);
        } else {
            AppendUtf8(utf8, unit);
        }
    }
    return true;
}

}  // namespace

bool Utf8ToUtf16Strict(std::string_view utf8, std::u16string& utf16) { return Utf8ToUtf16(utf8, utf16, true); }

std::u16string Utf8ToUtf16Replacing(std::string_view utf8) {
    std::u16string utf16;
    Utf8ToUtf16(utf8, utf16, false);
    return utf16;
}

bool Utf16ToUtf8Strict(std::u16string_view utf16, std::string& utf8) { return Utf16ToUtf8(utf16, utf8, true); }

std::string Utf16ToUtf8Replacing(std::u16string_view utf16) {
    std::string utf8;
    Utf16ToUtf8(utf16, utf8, false);
    return utf8;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = DecodeUtf8(text, at);
        if (!d.valid) return false;
        at += d.length;
    }
    return true;
}

namespace {
std::size_t UnitsOf(const Decoded& d) { return d.valid && d.codePoint >= 0x10000 ? 2 : 1; }
}  // namespace

std::size_t CountUtf16Units(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = DecodeUtf8(utf8, at);
        count += UnitsOf(d);
        at += d.length;
    }
    return count;
}

std::string_view FirstUtf16Units(std::string_view utf8, std::size_t units) {
    std::size_t used = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = DecodeUtf8(utf8, at);
        used += UnitsOf(d);
        if (used > units) return utf8.substr(0, at);
        at += d.length;
    }
    return utf8;
}

std::u16string FromUtf16LeBytes(const std::uint8_t* bytes, std::size_t size) {
    std::u16string utf16(size / 2, u'\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        utf16[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return utf16;
}

std::vector<std::uint8_t> ToUtf16LeBytes(std::u16string_view utf16) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

#if WCHAR_MAX <= 0xFFFF
bool Utf8ToWideStrict(std::string_view utf8, std::wstring& wide) {
    std::u16string utf16;
    if (!Utf8ToUtf16Strict(utf8, utf16)) return false;
    wide.assign(utf16.begin(), utf16.end());
    return true;
}

std::wstring Utf8ToWideReplacing(std::string_view utf8) {
    const std::u16string utf16 = Utf8ToUtf16Replacing(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string WideToUtf8Replacing(std::wstring_view wide) {
    std::string utf8;
    Utf16ToUtf8(wide, utf8, false);
    return utf8;
}
#endif

}  // namespace zelquor::text
