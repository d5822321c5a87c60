// UTF-8 and UTF-16 in both policies: strict refuses ill-formed text, replacing shows it as U+FFFD.

#include "text/utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelquor::text {
namespace {

using namespace std::string_literals;

TEST(UtfTest, Utf8ToUtf16InBothPolicies) {
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::u16string> strict;  // nothing: refused
        std::u16string replacing;
        std::size_t units;  // what CountUtf16Units answers
    };
    const Case cases[] = {
        {"empty", "", u"", u"", 0},
        {"ASCII", "FontColor", u"FontColor", u"FontColor", 9},
        {"two and three bytes", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac", u"\u00e9\u20ac", 2},
        {"the last of the BMP", "\xef\xbf\xbf", u"\uffff", u"\uffff", 1},
        {"beyond the BMP: a pair", "a\xf0\x9f\x8e\xa8", u"a\U0001F3A8", u"a\U0001F3A8", 3},
        {"the last code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF", u"\U0010FFFF", 2},
        {"NUL inside", "a\0b\0"s, u"a\0b\0"s, u"a\0b\0"s, 4},
        {"a stray continuation byte",
         "a\x80"
         "b",
         std::nullopt, u"a\ufffdb", 3},
        {"a byte that starts nothing", "\xff", std::nullopt, u"\ufffd", 1},
        {"overlong NUL", "\xc0\x80", std::nullopt, u"\ufffd\ufffd", 2},
        {"overlong slash in three bytes", "\xe0\x80\xaf", std::nullopt, u"\ufffd\ufffd\ufffd", 3},
        {"overlong in four bytes", "\xf0\x8f\xbf\xbf", std::nullopt, u"\ufffd\ufffd\ufffd\ufffd", 4},
        {"a surrogate code point", "\xed\xa0\x80", std::nullopt, u"\ufffd\ufffd\ufffd", 3},
        {"past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt, u"\ufffd\ufffd\ufffd\ufffd", 4},
        {"truncated at the end", "ab\xe2\x82", std::nullopt, u"ab\ufffd", 3},
        {"truncated before ASCII",
         "\xf0\x9f\x8e"
         "x",
         std::nullopt, u"\ufffdx", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string strict = u"left over";
        EXPECT_EQ(Utf8ToUtf16Strict(c.utf8, strict), c.strict.has_value());
        if (c.strict) {
            EXPECT_EQ(strict, *c.strict);
        }
        EXPECT_EQ(IsUtf8(c.utf8), c.strict.has_value());
        EXPECT_EQ(Utf8ToUtf16Replacing(c.utf8), c.replacing);
        EXPECT_EQ(CountUtf16Units(c.utf8), c.units);
    }
}

TEST(UtfTest, Utf16ToUtf8InBothPolicies) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::optional<std::string> strict;  // nothing: refused
        std::string replacing;
    };
    const Case cases[] = {
        {"empty", u"", "", ""},
        {"BMP", u"Gr\u00fc\u00dfe \u20ac",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"},
        {"a pair", u"\U0001F3A8", "\xf0\x9f\x8e\xa8", "\xf0\x9f\x8e\xa8"},
        {"NUL inside", u"a\0b"s, "a\0b"s, "a\0b"s},
        {"a high surrogate at the end", u"a\xd800"s, std::nullopt, "a\xef\xbf\xbd"},
        {"a high surrogate before a letter",
         u"\xd83c"
         u"a"s,
         std::nullopt,
         "\xef\xbf\xbd"
         "a"},
        {"a lone low surrogate", u"\xdc00"s, std::nullopt, "\xef\xbf\xbd"},
        {"a pair the wrong way round", u"\xdfa8\xd83c", std::nullopt, "\xef\xbf\xbd\xef\xbf\xbd"},
        {"two highs then a low: one replaced, one pair", u"\xd83c\xd83c\xdfa8", std::nullopt,
         "\xef\xbf\xbd\xf0\x9f\x8e\xa8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string strict = "left over";
        EXPECT_EQ(Utf16ToUtf8Strict(c.utf16, strict), c.strict.has_value());
        if (c.strict) {
            EXPECT_EQ(strict, *c.strict);
        }
        EXPECT_EQ(Utf16ToUtf8Replacing(c.utf16), c.replacing);
    }
}

TEST(UtfTest, Utf16LeBytesAreTwoToAUnitLowByteFirst) {
    const std::u16string text = u"A\u00e9\U0001F3A8";
    const std::vector<std::uint8_t> bytes = ToUtf16LeBytes(text);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x41, 0x00, 0xe9, 0x00, 0x3c, 0xd8, 0xa8, 0xdf}));
    EXPECT_EQ(FromUtf16LeBytes(bytes.data(), bytes.size()), text);
    EXPECT_EQ(FromUtf16LeBytes(bytes.data(), 3), u"A") << "an odd last byte is no unit";
}

#if WCHAR_MAX <= 0xFFFF
TEST(UtfTest, WideStringsFollowTheSamePolicies) {
    std::wstring wide;
    EXPECT_TRUE(Utf8ToWideStrict("\xc3\xa9\xf0\x9f\x8e\xa8", wide));
    EXPECT_EQ(wide, L"\u00e9\U0001F3A8");
    EXPECT_FALSE(Utf8ToWideStrict("\xc0\x80", wide));
    EXPECT_EQ(Utf8ToWideReplacing("a\xff"), L"a\ufffd");
    EXPECT_EQ(WideToUtf8Replacing(std::wstring(1, wchar_t(0xd800))), "\xef\xbf\xbd");
}
#endif

}  // namespace
}  // namespace zelquor::text
