#include "store/text_to_long.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/numbered_error.h"

namespace zelquor::store {
namespace {

// The number, or the error number it fails with.
struct Outcome {
    std::optional<std::int32_t> value;
    int error = 0;
};

Outcome Convert(const std::string& text) {
    try {
        return {TextToLong(text), 0};
    } catch (const NumberedError& e) {
        return {std::nullopt, e.Number()};
    }
}

constexpr int kMismatch = 13;
constexpr int kOverflow = 6;

TEST(TextToLongTest, ConvertsTypedNumbers) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
        int error;
    };
    const Case cases[] = {
        {"255", 255, 0},
        {" 255 ", 255, 0},
        {"\t255\t ", 255, 0},
        {"00255", 255, 0},
        {"+255", 255, 0},
        {"-1", -1, 0},
        {"-0", 0, 0},
        {"16777216", 16777216, 0},  // above the largest colour: stored unchanged
        {"12.5", 12, 0},            // halves go to the even neighbour
        {"13.5", 14, 0},
        {"0.5", 0, 0},
        {"1.5", 2, 0},
        {"-2.5", -2, 0},
        {"12.51", 13, 0},
        {"12.4999999999999999999999", 12, 0},  // exact: no floating-point rounding on the way
        {"12.5000000000000000000001", 13, 0},
        {".5", 0, 0},
        {"7.", 7, 0},
        {"2147483647", 2147483647, 0},
        {"2147483647.4", 2147483647, 0},
        {"2147483647.5", std::nullopt, kOverflow},
        {"2147483648", std::nullopt, kOverflow},
        {"-2147483648", INT32_MIN, 0},
        {"-2147483648.5", INT32_MIN, 0},
        {"-2147483648.51", std::nullopt, kOverflow},
        {"-2147483649", std::nullopt, kOverflow},
        {"99999999999999999999", std::nullopt, kOverflow},
        // An exponent is accepted as a number form of its own: "1e3" is 1000.
        {"1e3", 1000, 0},
        {"1E+3", 1000, 0},
        {"2.5e1", 25, 0},
        {"25e-1", 2, 0},
        {"1e-99999999999999999999", 0, 0},
        {"1e99999999999999999999", std::nullopt, kOverflow},
        {"0e99999999999999999999", 0, 0},
        {"", std::nullopt, kMismatch},
        {"   ", std::nullopt, kMismatch},
        {"abc", std::nullopt, kMismatch},
        {"12abc", std::nullopt, kMismatch},
        {"1 2", std::nullopt, kMismatch},
        {"1,000", std::nullopt, kMismatch},  // no thousands separators
        {"&HFF", std::nullopt, kMismatch},   // no hexadecimal
        {"0x10", std::nullopt, kMismatch},
        {"+", std::nullopt, kMismatch},
        {"-", std::nullopt, kMismatch},
        {".", std::nullopt, kMismatch},
        {"--1", std::nullopt, kMismatch},
        {"1e", std::nullopt, kMismatch},
        {"e3", std::nullopt, kMismatch},
        {"1.2.3", std::nullopt, kMismatch},
        {"\xEF\xBC\x91", std::nullopt, kMismatch},  // a full-width digit
        {std::string("1\0", 2), std::nullopt, kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        const Outcome outcome = Convert(c.text);
        EXPECT_EQ(outcome.value, c.value);
        EXPECT_EQ(outcome.error, c.error);
    }
}

TEST(TextToLongTest, HugePastedTextIsHandledWhole) {
    const std::size_t megabytes = 8 * 1024 * 1024;
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::int32_t> value;
        int error;
    };
    const Case cases[] = {
        {"all digits", std::string(megabytes, '9'), std::nullopt, kOverflow},
        {"leading zeros", std::string(megabytes, '0') + "42", 42, 0},
        {"a long fraction just above the half", "2." + std::string(megabytes, '5'), 3, 0},
        {"a half followed by a far-off digit", "2.5" + std::string(megabytes, '0') + "1", 3, 0},
        {"a half followed by zeros only", "2.5" + std::string(megabytes, '0'), 2, 0},
        {"blanks around", std::string(megabytes, ' ') + "7" + std::string(megabytes, '\t'), 7, 0},
        {"letters", std::string(megabytes, 'a'), std::nullopt, kMismatch},
        {"digits then a letter", std::string(megabytes, '1') + "x", std::nullopt, kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Convert(c.text);
        EXPECT_EQ(outcome.value, c.value);
        EXPECT_EQ(outcome.error, c.error);
    }
}

}  // namespace
}  // namespace zelquor::store
