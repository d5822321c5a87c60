// UTF-8 and UTF-16 in both policies: strict refuses ill-formed text, replacing shows it as U+FFFD.

#include "text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zelquor::text {
namespace {

using namespace std::string_literals;

TEST(UtfTest, WellFormedTextConvertsAlikeBothWaysUnderEitherPolicy) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "FontColor", u"FontColor"},
        {"two and three bytes", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
        {"the last of the BMP", "\xef\xbf\xbf", u"\uffff"},
        {"beyond the BMP: a pair", "a\xf0\x9f\x8e\xa8", u"a\U0001F3A8"},
        {"the last code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"NUL inside", "a\0b\0"s, u"a\0b\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string utf16;
        EXPECT_TRUE(Utf8ToUtf16Strict(c.utf8, utf16));
        EXPECT_EQ(utf16, c.utf16);
        EXPECT_EQ(Utf8ToUtf16Replacing(c.utf8), c.utf16);
        EXPECT_TRUE(IsUtf8(c.utf8));
        EXPECT_EQ(CountUtf16Units(c.utf8), c.utf16.size());
        std::string utf8;
        EXPECT_TRUE(Utf16ToUtf8Strict(c.utf16, utf8));
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(Utf16ToUtf8Replacing(c.utf16), c.utf8);
    }
}

TEST(UtfTest, IllFormedUtf8IsRefusedOrEachMaximalPartReplaced) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\x80"
         "b",
         u"a\ufffdb"},                                      // a stray continuation byte
        {"\xff", u"\ufffd"},                                // a byte that starts nothing
        {"\xc0\x80", u"\ufffd\ufffd"},                      // overlong NUL
        {"\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},            // overlong slash in three bytes
        {"\xf0\x8f\xbf\xbf", u"\ufffd\ufffd\ufffd\ufffd"},  // overlong in four bytes
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // a surrogate code point
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
        {"ab\xe2\x82", u"ab\ufffd"},                        // truncated at the end
        {"\xf0\x9f\x8e"
         "x",
         u"\ufffdx"},  // truncated before ASCII
    };
    for (const auto& [utf8, replaced] : cases) {
        SCOPED_TRACE(::testing::PrintToString(utf8));
        std::u16string utf16 = u"left over";
        EXPECT_FALSE(Utf8ToUtf16Strict(utf8, utf16));
        EXPECT_FALSE(IsUtf8(utf8));
        EXPECT_EQ(Utf8ToUtf16Replacing(utf8), replaced);
        EXPECT_EQ(CountUtf16Units(utf8), replaced.size());
    }
}

// What a text box keeps of a longer text: never more units than it holds, and never half a
// character, whatever the text holds.
TEST(UtfTest, FirstUnitsEndBetweenCharactersAndFitTheirCount) {
    struct Case {
        std::string utf8;
        std::size_t units;
        std::string kept;
    };
    const Case cases[] = {
        {"FontColor", 4, "Font"},
        {"FontColor", 9, "FontColor"},
        {"FontColor", 100, "FontColor"},
        {"a\xf0\x9f\x8e\xa8", 2, "a"},                  // a pair does not fit in one unit
        {"a\xf0\x9f\x8e\xa8", 3, "a\xf0\x9f\x8e\xa8"},  // it fits in two
        {"\xc3\xa9\xe2\x82\xac", 1, "\xc3\xa9"},        // two bytes, one unit
        {"a\x80\x80"
         "b",
         3, "a\x80\x80"},  // each stray byte shows as one U+FFFD
        {"ab\xe2\x82", 2, "ab"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.utf8) + " in " + std::to_string(c.units));
        const std::string_view kept = FirstUtf16Units(c.utf8, c.units);
        EXPECT_EQ(kept, c.kept);
        EXPECT_LE(Utf8ToUtf16Replacing(kept).size(), c.units);
    }
}

TEST(UtfTest, UnpairedSurrogatesAreRefusedOrReplaced) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\xd800"s, "a\xef\xbf\xbd"},  // a high surrogate at the end
        {u"\xd83c"
         u"a"s,
         "\xef\xbf\xbd"
         "a"},                                                    // a high surrogate before a letter
        {u"\xdc00"s, "\xef\xbf\xbd"},                             // a lone low surrogate
        {u"\xdfa8\xd83c", "\xef\xbf\xbd\xef\xbf\xbd"},            // a pair the wrong way round
        {u"\xd83c\xd83c\xdfa8", "\xef\xbf\xbd\xf0\x9f\x8e\xa8"},  // two highs, then a low: the second pairs
    };
    for (const auto& [utf16, replaced] : cases) {
        SCOPED_TRACE(::testing::PrintToString(utf16));
        std::string utf8 = "left over";
        EXPECT_FALSE(Utf16ToUtf8Strict(utf16, utf8));
        EXPECT_EQ(Utf16ToUtf8Replacing(utf16), replaced);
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
