#pragma once

#include <optional>

#include "platform/icon_image.h"
#include "platform/picture.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// An icon, or a pointer shape with its hot spot, made from the bytes of a
// picture's .ico or .cur file; nullptr when the picture is empty or its file
// cannot be read. The caller destroys it (DestroyIcon, DestroyCursor).
IconHandle createIcon(const Picture& picture);
IconHandle createCursor(const Picture& picture);

// The picture's first image as plain pixels, for drawing into a surface.
std::optional<IconImage> pictureImage(const Picture& picture);

// Owns an icon or cursor handle.
class OwnedIcon {
public:
    OwnedIcon() = default;
    explicit OwnedIcon(IconHandle icon, bool cursor) : icon_(icon), cursor_(cursor) {}
    ~OwnedIcon() { reset(); }
    OwnedIcon(const OwnedIcon&) = delete;
    OwnedIcon& operator=(const OwnedIcon&) = delete;
    OwnedIcon& operator=(OwnedIcon&& other) noexcept;

    IconHandle get() const { return icon_; }
    void reset();

private:
    IconHandle icon_ = nullptr;
    bool cursor_ = false;
};

}  // namespace zelquor::platform::win32
