#include "platform/icon_image.h"

namespace zelquor::platform {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 256;

std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

std::int32_t i32(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t argb(std::uint32_t alpha, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (alpha << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// The image itself: a BITMAPINFOHEADER whose height counts the colour rows
// and the mask rows, then the palette, the colour rows and the 1-bit mask
// rows, both bottom-up with rows padded to four bytes.
std::optional<IconImage> decodeImage(std::span<const std::uint8_t> image) {
    if (image.size() < kInfoHeaderSize) return std::nullopt;
    const std::uint32_t headerSize = u32(image, 0);
    const std::int64_t width = i32(image, 4);
    const std::int64_t doubledHeight = i32(image, 8);
    const std::uint32_t planes = u16(image, 12);
    const std::uint32_t bitsPerPixel = u16(image, 14);
    const std::uint32_t compression = u32(image, 16);
    const std::uint32_t coloursUsed = u32(image, 32);

    if (headerSize < kInfoHeaderSize || headerSize > image.size()) return std::nullopt;
    if (width < 1 || width > kMaxSide) return std::nullopt;
    if (doubledHeight < 2 || doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxSide) return std::nullopt;
    if (planes != 1 || compression != 0) return std::nullopt;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return std::nullopt;
    const bool indexed = bitsPerPixel <= 8;
    const std::uint32_t maxColours = indexed ? (1u << bitsPerPixel) : 256u;
    if (coloursUsed > maxColours) return std::nullopt;
    const std::uint32_t paletteSize = (indexed && coloursUsed == 0) ? maxColours : coloursUsed;

    const std::int64_t height = doubledHeight / 2;
    const std::int64_t colourStride = (width * bitsPerPixel + 31) / 32 * 4;
    const std::int64_t maskStride = (width + 31) / 32 * 4;
    const std::int64_t paletteAt = headerSize;
    const std::int64_t colourAt = paletteAt + std::int64_t{paletteSize} * 4;
    const std::int64_t maskAt = colourAt + colourStride * height;
    if (maskAt + maskStride * height > static_cast<std::int64_t>(image.size())) return std::nullopt;

    IconImage result;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.pixels.resize(static_cast<std::size_t>(width * height));

    bool anyAlpha = false;
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t y = height - 1 - row;
        const std::size_t rowAt = static_cast<std::size_t>(colourAt + row * colourStride);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t& out = result.pixels[static_cast<std::size_t>(y * width + x)];
            if (indexed) {
                const std::size_t bit = static_cast<std::size_t>(x) * bitsPerPixel;
                const std::uint8_t byte = image[rowAt + bit / 8];
                const std::uint32_t shift = 8 - bitsPerPixel - bit % 8;
                const std::uint32_t index = (byte >> shift) & ((1u << bitsPerPixel) - 1);
                if (index >= paletteSize) return std::nullopt;
                const std::size_t at = static_cast<std::size_t>(paletteAt) + index * 4;
                out = argb(0xFF, image[at + 2], image[at + 1], image[at]);
            } else {
                const std::size_t at = rowAt + static_cast<std::size_t>(x) * (bitsPerPixel / 8);
                const std::uint32_t alpha = bitsPerPixel == 32 ? image[at + 3] : 0xFF;
                anyAlpha = anyAlpha || (bitsPerPixel == 32 && alpha != 0);
                out = argb(alpha, image[at + 2], image[at + 1], image[at]);
            }
        }
    }

    // A 32-bit image with an alpha channel carries its own transparency; the
    // mask governs every other image.
    if (anyAlpha) return result;
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t y = height - 1 - row;
        const std::size_t rowAt = static_cast<std::size_t>(maskAt + row * maskStride);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t& out = result.pixels[static_cast<std::size_t>(y * width + x)];
            const bool transparent = (image[rowAt + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
            out = transparent ? 0u : (out | kOpaque);
        }
    }
    return result;
}

}  // namespace

std::optional<IconImage> decodeIconFile(std::span<const std::uint8_t> file) {
    if (file.size() < kDirectorySize + kEntrySize) return std::nullopt;
    const std::uint32_t type = u16(file, 2);
    const std::uint32_t count = u16(file, 4);
    if (u16(file, 0) != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
    if (kDirectorySize + std::size_t{count} * kEntrySize > file.size()) return std::nullopt;

    const std::size_t entry = kDirectorySize;
    const std::uint64_t imageSize = u32(file, entry + 8);
    const std::uint64_t imageAt = u32(file, entry + 12);
    if (imageAt < kDirectorySize + std::size_t{count} * kEntrySize || imageAt + imageSize > file.size())
        return std::nullopt;

    auto image = decodeImage(file.subspan(static_cast<std::size_t>(imageAt), static_cast<std::size_t>(imageSize)));
    if (!image) return std::nullopt;
    if (type == 2) {
        // A cursor's entry holds the hot spot where an icon's holds planes and bit count.
        image->hotSpotX = static_cast<int>(u16(file, entry + 4));
        image->hotSpotY = static_cast<int>(u16(file, entry + 6));
        if (image->hotSpotX >= image->width || image->hotSpotY >= image->height) return std::nullopt;
    }
    return image;
}

}  // namespace zelquor::platform
