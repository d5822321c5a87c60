// The two pictures built into the program: real Windows .ico and .cur files
// of the shape every Windows loader accepts, drawn in the colours they are
// described with.

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "platform/icon_image.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t u16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t u32(Bytes b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// The standard 16-colour palette as 0xRRGGBB, in index order.
constexpr std::array<std::uint32_t, 16> kStandardPalette{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

constexpr std::uint32_t kBlack = 0xFF000000, kOlive = 0xFF808000, kNavy = 0xFF000080, kPurple = 0xFF800080,
                        kTeal = 0xFF008080, kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF;

struct PictureCase {
    std::string name;
    Bytes file;
    std::uint32_t type;                    // 1 icon, 2 cursor
    std::uint32_t entryWord4, entryWord6;  // planes and bit count, or the hot spot
    std::set<std::uint32_t> colours;       // every opaque pixel is one of these
};

std::vector<PictureCase> pictures() {
    return {
        {"window icon", zelquor::assets::windowIconFile(), 1, 1, 4, {kWhite, kTeal, kOlive, kNavy}},
        {"dropper cursor", zelquor::assets::dropperCursorFile(), 2, 15, 7, {kYellow, kPurple, kOlive, kBlack}},
    };
}

TEST(Pictures, AreOne32By32SixteenColourImageWithMask) {
    constexpr std::size_t kImageAt = 6 + 16, kPaletteAt = kImageAt + 40, kColoursAt = kPaletteAt + 64,
                          kMaskAt = kColoursAt + 512;
    for (const PictureCase& p : pictures()) {
        SCOPED_TRACE(p.name);
        const Bytes f = p.file;
        ASSERT_EQ(f.size(), 766u);

        EXPECT_EQ(u16(f, 0), 0u);
        EXPECT_EQ(u16(f, 2), p.type);
        EXPECT_EQ(u16(f, 4), 1u) << "image count";
        EXPECT_EQ(f[6], 32) << "width";
        EXPECT_EQ(f[7], 32) << "height";
        EXPECT_EQ(f[8], 16) << "colour count";
        EXPECT_EQ(f[9], 0);
        EXPECT_EQ(u16(f, 10), p.entryWord4);
        EXPECT_EQ(u16(f, 12), p.entryWord6);
        EXPECT_EQ(u32(f, 14), 766u - kImageAt) << "image size";
        EXPECT_EQ(u32(f, 18), kImageAt) << "image offset";

        EXPECT_EQ(u32(f, kImageAt), 40u) << "BITMAPINFOHEADER size";
        EXPECT_EQ(u32(f, kImageAt + 4), 32u);
        EXPECT_EQ(u32(f, kImageAt + 8), 64u) << "colour rows and mask rows";
        EXPECT_EQ(u16(f, kImageAt + 12), 1u) << "planes";
        EXPECT_EQ(u16(f, kImageAt + 14), 4u) << "bits per pixel";
        EXPECT_EQ(u32(f, kImageAt + 16), 0u) << "uncompressed";

        for (std::size_t i = 0; i < 16; ++i) {
            const std::size_t at = kPaletteAt + 4 * i;
            EXPECT_EQ((f[at + 2] << 16) | (f[at + 1] << 8) | f[at], kStandardPalette[i]) << "palette entry " << i;
            EXPECT_EQ(f[at + 3], 0);
        }

        // Where the mask shows the screen through, the colour must be black,
        // or Windows inverts the screen there instead.
        for (std::size_t row = 0; row < 32; ++row) {
            for (std::size_t x = 0; x < 32; ++x) {
                const bool masked = (f[kMaskAt + row * 4 + x / 8] >> (7 - x % 8)) & 1;
                const int index = (f[kColoursAt + row * 16 + x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
                if (masked) {
                    EXPECT_EQ(index, 0) << "x " << x << ", row from bottom " << row;
                }
            }
        }
    }
}

TEST(Pictures, AreDrawnInTheirOwnColoursOnATransparentGround) {
    for (const PictureCase& p : pictures()) {
        SCOPED_TRACE(p.name);
        const auto image = zelquor::platform::decodeIconFile(p.file);
        ASSERT_TRUE(image);
        std::set<std::uint32_t> used;
        for (std::uint32_t pixel : image->pixels)
            if (pixel != 0) used.insert(pixel);
        EXPECT_EQ(used, p.colours);
        for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
            EXPECT_EQ(image->pixel(x, y), 0u) << "corner " << x << ", " << y;
    }
}

TEST(Pictures, TheCursorPointsWithTheTipOfItsHead) {
    const auto cursor = zelquor::platform::decodeIconFile(zelquor::assets::dropperCursorFile());
    ASSERT_TRUE(cursor);
    ASSERT_EQ(std::pair(cursor->hotSpotX, cursor->hotSpotY), std::pair(15, 7));
    EXPECT_EQ(cursor->pixel(15, 7), kBlack);
    // Nothing is drawn above the tip, nor beside it on its row: the head points up.
    for (int y = 0; y <= 7; ++y)
        for (int x = 0; x < 32; ++x)
            if (!(x == 15 && y == 7)) {
                EXPECT_EQ(cursor->pixel(x, y), 0u) << x << ", " << y;
            }
    // The shaft runs down from the head.
    EXPECT_NE(cursor->pixel(15, 26), 0u);
}

}  // namespace
