#include <gtest/gtest.h>

#include <optional>

#include "colour/number_text.h"

using zelquor::colour::NumberOfText;

namespace {

// The release compares Text3 with the swatch as numbers; text that is no
// number must count as different rather than as some number.
TEST(NumberOfText, ReadsPlainDecimalOnly) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"255", 255.0},          {"00255", 255.0},      {" 255\t", 255.0},      {"-2147483633", -2147483633.0},
        {"255.0", 255.0},        {"+7", 7.0},           {"1e3", 1000.0},        {"12.5", 12.5},
        {"", std::nullopt},      {"   ", std::nullopt}, {"abc", std::nullopt},  {"0x1F", std::nullopt},
        {"inf", std::nullopt},   {"nan", std::nullopt}, {"2 55", std::nullopt}, {"255abc", std::nullopt},
        {"1e999", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NumberOfText(text), expected) << '"' << text << '"';
}

}  // namespace
