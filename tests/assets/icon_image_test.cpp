#include "platform/icon_image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/assets.h"

namespace {

using zelquor::platform::decodeIconFile;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A 2 x 2 .ico: `rows` are the colour rows top first, unpadded; `maskRows`
// the mask byte of each row, top first.
Bytes twoByTwoIcon(int bitsPerPixel, std::vector<std::uint32_t> paletteRgb, std::vector<Bytes> rows,
                   std::vector<std::uint8_t> maskRows = {0, 0}) {
    Bytes image(40, 0);
    put32(image, 0, 40);
    put32(image, 4, 2);
    put32(image, 8, 4);
    put16(image, 12, 1);
    put16(image, 14, static_cast<std::uint32_t>(bitsPerPixel));
    put32(image, 32, static_cast<std::uint32_t>(paletteRgb.size()));
    for (std::uint32_t rgb : paletteRgb)
        image.insert(image.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16), 0});
    for (int r = 1; r >= 0; --r) {
        Bytes row = rows[static_cast<std::size_t>(r)];
        row.resize((row.size() + 3) / 4 * 4, 0);
        image.insert(image.end(), row.begin(), row.end());
    }
    for (int r = 1; r >= 0; --r) image.insert(image.end(), {maskRows[static_cast<std::size_t>(r)], 0, 0, 0});

    Bytes file(22, 0);
    put16(file, 2, 1);
    put16(file, 4, 1);
    file[6] = file[7] = 2;
    put32(file, 14, static_cast<std::uint32_t>(image.size()));
    put32(file, 18, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(DecodeIconFile, ReadsEveryDepthTopRowFirst) {
    struct Case {
        std::string name;
        Bytes file;
        std::vector<std::uint32_t> pixels;  // top-left, top-right, bottom-left, bottom-right
    };
    const std::vector<Case> cases{
        {"1 bit",
         twoByTwoIcon(1, {0x000000, 0xFFFFFF}, {{0b1000'0000}, {0b0100'0000}}),
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        {"4 bits",
         twoByTwoIcon(4, {0x000000, 0x123456, 0xABCDEF}, {{0x12}, {0x20}}),
         {0xFF123456, 0xFFABCDEF, 0xFFABCDEF, 0xFF000000}},
        {"8 bits",
         twoByTwoIcon(8, {0xFF0000, 0x00FF00, 0x0000FF}, {{0, 1}, {2, 0}}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000}},
        {"24 bits",
         twoByTwoIcon(24, {}, {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x07, 0x08, 0x09, 0, 0, 0}}),
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF000000}},
        {"mask shows the ground",
         twoByTwoIcon(4, {0x000000, 0xFFFFFF}, {{0x11}, {0x11}}, {0b0100'0000, 0b1000'0000}),
         {0xFFFFFFFF, 0, 0, 0xFFFFFFFF}},
        {"32 bits with alpha ignore the mask",
         twoByTwoIcon(32, {}, {{1, 2, 3, 0x80, 4, 5, 6, 0xFF}, {7, 8, 9, 0, 0, 0, 0, 0x10}}, {0xC0, 0xC0}),
         {0x80030201, 0xFF060504, 0x00090807, 0x10000000}},
        {"32 bits without alpha use the mask",
         twoByTwoIcon(32, {}, {{1, 2, 3, 0, 4, 5, 6, 0}, {7, 8, 9, 0, 0, 0, 0, 0}}, {0x40, 0}),
         {0xFF030201, 0, 0xFF090807, 0xFF000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeIconFile(c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(DecodeIconFile, ReadsTheProgramsPictures) {
    const auto icon = decodeIconFile(zelquor::assets::windowIconFile());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(std::pair(icon->hotSpotX, icon->hotSpotY), std::pair(0, 0));
    EXPECT_EQ(icon->pixel(0, 0), 0u);
    EXPECT_EQ(icon->pixel(15, 0), 0xFF000080u) << "the navy rim at the top";
    EXPECT_EQ(icon->pixel(15, 31), 0xFF000080u) << "and at the bottom";

    const auto cursor = decodeIconFile(zelquor::assets::dropperCursorFile());
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->width, 32);
    EXPECT_EQ(cursor->height, 32);
    EXPECT_EQ(std::pair(cursor->hotSpotX, cursor->hotSpotY), std::pair(15, 7));
    EXPECT_EQ(cursor->pixel(0, 0), 0u);
    EXPECT_EQ(cursor->pixel(15, 7), 0xFF000000u) << "the black tip";
    EXPECT_EQ(cursor->pixel(15, 12), 0xFFFFFF00u) << "the yellow head";
}

TEST(DecodeIconFile, RejectsMalformedFiles) {
    const auto program = zelquor::assets::dropperCursorFile();
    const Bytes valid(program.begin(), program.end());
    constexpr std::size_t kEntry = 6, kImage = 22;
    struct Case {
        std::string name;
        std::function<void(Bytes&)> spoil;
    };
    const std::vector<Case> cases{
        {"empty", [](Bytes& b) { b.clear(); }},
        {"directory only", [](Bytes& b) { b.resize(kImage); }},
        {"last byte missing", [](Bytes& b) { b.pop_back(); }},
        {"header cut short", [](Bytes& b) { b.resize(kImage + 20); }},
        {"garbage",
         [](Bytes& b) {
             for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 37 + 11);
         }},
        {"reserved word set", [](Bytes& b) { put16(b, 0, 1); }},
        {"neither icon nor cursor", [](Bytes& b) { put16(b, 2, 3); }},
        {"no images", [](Bytes& b) { put16(b, 4, 0); }},
        {"more entries than the file holds", [](Bytes& b) { put16(b, 4, 60); }},
        {"image size past the end", [&](Bytes& b) { put32(b, kEntry + 8, 767 - kImage); }},
        {"image offset past the end", [&](Bytes& b) { put32(b, kEntry + 12, 800); }},
        {"image offset wrapping around", [&](Bytes& b) { put32(b, kEntry + 12, 0xFFFFFFFF); }},
        {"image inside the directory", [&](Bytes& b) { put32(b, kEntry + 12, 0); }},
        {"image too small for its rows", [&](Bytes& b) { put32(b, kEntry + 8, 743); }},
        {"old short header", [&](Bytes& b) { put32(b, kImage, 12); }},
        {"header longer than the image", [&](Bytes& b) { put32(b, kImage, 745); }},
        {"compressed image inside",
         [&](Bytes& b) {
             b[kImage] = 0x89;
             b[kImage + 1] = 'P';
         }},
        {"zero width", [&](Bytes& b) { put32(b, kImage + 4, 0); }},
        {"negative width", [&](Bytes& b) { put32(b, kImage + 4, 0xFFFFFFE0); }},
        {"width beyond 256", [&](Bytes& b) { put32(b, kImage + 4, 0x40000000); }},
        {"odd doubled height", [&](Bytes& b) { put32(b, kImage + 8, 63); }},
        {"negative height", [&](Bytes& b) { put32(b, kImage + 8, 0xFFFFFFC0); }},
        {"two planes", [&](Bytes& b) { put16(b, kImage + 12, 2); }},
        {"3 bits per pixel", [&](Bytes& b) { put16(b, kImage + 14, 3); }},
        {"run-length encoded", [&](Bytes& b) { put32(b, kImage + 16, 2); }},
        {"more colours than 4 bits hold", [&](Bytes& b) { put32(b, kImage + 32, 17); }},
        {"pixel beyond a short palette", [&](Bytes& b) { put32(b, kImage + 32, 2); }},
        {"hot spot right of the image", [&](Bytes& b) { put16(b, kEntry + 4, 32); }},
        {"hot spot below the image", [&](Bytes& b) { put16(b, kEntry + 6, 32); }},
    };
    ASSERT_TRUE(decodeIconFile(valid)) << "the unspoilt file must decode";
    for (const Case& c : cases) {
        Bytes spoilt = valid;
        c.spoil(spoilt);
        EXPECT_FALSE(decodeIconFile(spoilt)) << c.name;
    }
}

}  // namespace
