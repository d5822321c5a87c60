#pragma once

#include <cstdint>

namespace zelquor::platform {

// System colours: 0x80000000 plus an index. The toolkit keeps them as they
// are and resolves them to a real colour only when something is painted.
namespace system_colour {
constexpr std::int32_t kMenu = static_cast<std::int32_t>(0x80000004u);
constexpr std::int32_t kWindow = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kWindowText = static_cast<std::int32_t>(0x80000008u);
constexpr std::int32_t kHighlight = static_cast<std::int32_t>(0x8000000Du);  // selected items, the focus
constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t kButtonText = static_cast<std::int32_t>(0x80000012u);
}  // namespace system_colour

constexpr bool isSystemColour(std::int32_t colour) { return colour < 0; }

// The 0x00BBGGRR colour that a value paints as. Ordinary colours are returned
// with their top byte cleared; a system colour is looked up in the desktop's
// fixed scheme (an unknown index paints black).
std::uint32_t resolveColour(std::int32_t colour);

// 0x00BBGGRR to 0x00RRGGBB, the order image libraries use.
constexpr std::uint32_t toRgb(std::uint32_t bgr) {
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

}  // namespace zelquor::platform
