#include "platform/win32/win32_pictures.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <windows.h>

namespace zelquor::platform::win32 {

namespace {
std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t dword(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(word(bytes, at) | word(bytes, at + 2) << 16);
}

// The file's first image as CreateIconFromResourceEx takes it: the image
// bytes, after the hot spot for a cursor.
IconHandle fromFile(std::span<const std::uint8_t> file, bool cursor) {
    constexpr std::size_t kHeader = 6, kEntry = 16;
    if (file.size() < kHeader + kEntry || word(file, 0) != 0 || word(file, 4) == 0) return nullptr;
    const std::size_t width = file[6] ? file[6] : 256, height = file[7] ? file[7] : 256;
    const std::uint32_t size = dword(file, 14), offset = dword(file, 18);
    if (offset > file.size() || size > file.size() - offset || size == 0) return nullptr;

    std::vector<std::uint8_t> resource;
    const bool fileIsCursor = word(file, 2) == 2;
    if (cursor) {
        const std::uint16_t hotX = fileIsCursor ? word(file, 10) : 0, hotY = fileIsCursor ? word(file, 12) : 0;
        resource = {static_cast<std::uint8_t>(hotX), static_cast<std::uint8_t>(hotX >> 8),
                    static_cast<std::uint8_t>(hotY), static_cast<std::uint8_t>(hotY >> 8)};
    }
    resource.insert(resource.end(), file.begin() + offset, file.begin() + offset + size);
    return CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), cursor ? FALSE : TRUE,
                                    0x00030000, static_cast<int>(width), static_cast<int>(height), LR_DEFAULTCOLOR);
}
}  // namespace

IconHandle createIcon(const Picture& picture) { return picture.empty() ? nullptr : fromFile(picture.fileBytes, false); }

IconHandle createCursor(const Picture& picture) {
    return picture.empty() ? nullptr : fromFile(picture.fileBytes, true);
}

std::optional<IconImage> pictureImage(const Picture& picture) {
    if (picture.empty()) return std::nullopt;
    return decodeIconFile(picture.fileBytes);
}

OwnedIcon& OwnedIcon::operator=(OwnedIcon&& other) noexcept {
    if (this != &other) {
        reset();
        icon_ = other.icon_;
        cursor_ = other.cursor_;
        other.icon_ = nullptr;
    }
    return *this;
}

void OwnedIcon::reset() {
    if (icon_) cursor_ ? DestroyCursor(icon_) : DestroyIcon(icon_);
    icon_ = nullptr;
}

}  // namespace zelquor::platform::win32
