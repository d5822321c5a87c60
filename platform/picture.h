#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zelquor::platform {

// A picture as the window's definition carries it: the bytes of a Windows
// .ico or .cur file kept in the program's own storage. An empty name means
// "no picture" (assigning one blanks a picture box).
struct Picture {
    std::string_view name;
    std::span<const std::uint8_t> fileBytes;

    bool empty() const { return name.empty(); }
    friend bool operator==(const Picture& a, const Picture& b) { return a.name == b.name; }
};

}  // namespace zelquor::platform
