#include "platform/win32/win32_image.h"

#include <windows.h>

namespace zelquor::platform::win32 {

Win32Image::Win32Image(const ControlDefinition& def, WindowHandle parent)
    : picture_(def.picture),
      icon_(createIcon(def.picture), false),
      image_(createChildWindow(L"STATIC", "", SS_ICON | SS_REALSIZEIMAGE, 0, parent)) {
    if (icon_.get()) SendMessageW(image_, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
}

}  // namespace zelquor::platform::win32
