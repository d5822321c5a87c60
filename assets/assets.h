#pragma once

// The program's pictures, built into the program from the files in assets/
// so that nothing is read from disk at start-up.

#include <cstdint>
#include <span>

namespace zelquor::assets {

// The window's icon: a Windows .ico file, one 32 x 32 image in 16 colours.
std::span<const std::uint8_t> windowIconFile();

// The eyedropper's picture and pointer: a Windows .cur file, one 32 x 32
// image in 16 colours, hot spot at (15, 7).
std::span<const std::uint8_t> dropperCursorFile();

}  // namespace zelquor::assets
