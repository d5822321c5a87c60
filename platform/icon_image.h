#pragma once

// Decodes a Windows .ico or .cur file into plain pixels, so that a backend
// can show the program's pictures without any image plugin.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelquor::platform {

struct IconImage {
    int width = 0;
    int height = 0;
    // Where a cursor points, from the top-left pixel; (0, 0) for an icon.
    int hotSpotX = 0;
    int hotSpotY = 0;
    // 0xAARRGGBB, top row first; fully transparent (0) where the mask is set.
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The first image of the file. Takes uncompressed images of 1, 4, 8, 24 or
// 32 bits per pixel; answers nothing for anything else, including malformed
// or truncated files, and never reads outside the bytes it is given.
std::optional<IconImage> decodeIconFile(std::span<const std::uint8_t> file);

}  // namespace zelquor::platform
