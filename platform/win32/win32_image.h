#pragma once

#include "platform/toolkit.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_pictures.h"

namespace zelquor::platform::win32 {

// Shows its picture at its own size, without a border.
class Win32Image final : public Image, public ChildControl {
public:
    Win32Image(const ControlDefinition& def, WindowHandle parent);

    Picture picture() const override { return picture_; }
    WindowHandle handle() const override { return image_; }

private:
    Picture picture_;
    OwnedIcon icon_;
    WindowHandle image_;
};

}  // namespace zelquor::platform::win32
