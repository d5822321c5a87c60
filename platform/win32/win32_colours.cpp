#include "platform/win32/win32_colours.h"

#include <windows.h>

#include "platform/system_colours.h"

namespace zelquor::platform::win32 {

namespace {
int systemIndex(ColourValue colour) { return static_cast<int>(static_cast<std::uint32_t>(colour) & 0x7FFFFFFFu); }
}  // namespace

std::uint32_t paintedColour(ColourValue colour) {
    if (!isSystemColour(colour)) return static_cast<std::uint32_t>(colour) & 0x00FFFFFFu;
    // Indexes the desktop does not know paint as the fixed scheme does.
    if (GetSysColorBrush(systemIndex(colour)) == nullptr) return resolveColour(colour);
    return GetSysColor(systemIndex(colour));
}

ColourBrush::ColourBrush(ColourValue colour) : brush_(nullptr), painted_(paintedColour(colour)), owned_(false) {
    if (isSystemColour(colour)) brush_ = GetSysColorBrush(systemIndex(colour));
    if (!brush_) {
        brush_ = CreateSolidBrush(painted_);
        owned_ = true;
    }
}

ColourBrush::~ColourBrush() {
    if (owned_ && brush_) DeleteObject(brush_);
}

bool answerControlColours(const ColourBrush& background, std::uint32_t foreground, MessageWord wParam,
                          MessageLong& result) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, background.colour());
    SetTextColor(dc, foreground);
    result = reinterpret_cast<MessageLong>(background.handle());
    return true;
}

}  // namespace zelquor::platform::win32
