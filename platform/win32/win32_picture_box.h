#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/icon_image.h"
#include "platform/toolkit.h"
#include "platform/win32/child_control.h"
#include "platform/win32/win32_pictures.h"
#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

// A picture box as a window class of the program's own: a sunken border
// around its background colour, its Picture at the inner area's top-left
// corner, and the persistent drawing surface over both. A press with any
// button captures the pointer until the last button is let go, so the
// release comes here wherever it happens.
class Win32PictureBox final : public PictureBox, public ChildControl {
public:
    static constexpr int kBorderAt96Dpi = 2;

    Win32PictureBox(const ControlDefinition& def, const DpiScale& scale, WindowHandle parent);
    ~Win32PictureBox() override;

    ColourValue backColor() const override { return backColor_; }
    void setBackColor(ColourValue colour) override;
    Picture picture() const override { return picture_; }
    void setPicture(const Picture& picture) override;
    void setMouseIcon(const Picture& icon) override;
    Picture mouseIcon() const override { return mouseIcon_; }
    void setMousePointer(MousePointer pointer) override;
    MousePointer mousePointer() const override { return pointer_; }

    float scaleWidth() const override { return static_cast<float>(innerWidth_) * unitsPerPixel_; }
    float scaleHeight() const override { return static_cast<float>(innerHeight_) * unitsPerPixel_; }
    void fillRect(float x1, float y1, float x2, float y2, ColourValue colour) override;
    void refresh() override;

    WindowHandle handle() const override { return window_; }
    void rescale(const DpiScale& scale) override;

    // Paints the whole box, border included, into a device context.
    void paint(DeviceContext dc) const;
    int border() const { return border_; }

    // Told when a press takes the pointer and when it lets it go.
    std::function<void(bool captured)> onCapture;

private:
    template <class Owner>
    friend const wchar_t* windowClassOf(const wchar_t* name, bool arrowCursor);
    MessageLong handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam);
    void pressed(int button, MessageLong lParam);
    void released(int button, MessageLong lParam);
    void captureLost();
    MouseEventArgs mouseArgs(int button, MessageLong lParam) const;
    void showPointer() const;
    bool pointerIsOverOrHeld() const;
    void resizeSurface(int innerWidth, int innerHeight);
    void invalidate() const;

    ColourValue backColor_;
    Picture picture_, mouseIcon_;
    std::optional<IconImage> pictureImage_;
    OwnedIcon cursor_;
    MousePointer pointer_ = MousePointer::Default;
    bool pixelScale_;
    float unitsPerPixel_;
    int border_ = kBorderAt96Dpi;
    DpiScale scale_;  // the picture grows with it
    int innerWidth_ = 0, innerHeight_ = 0;
    // The persistent drawing, 0x00RRGGBB as a bitmap holds it; the top byte
    // marks a pixel that was drawn (where nothing was, the box shows through).
    std::vector<std::uint32_t> surface_;
    int buttonsDown_ = 0;     // the buttons pressed here and not yet let go
    bool releasing_ = false;  // our own ReleaseCapture, not a lost capture
    WindowHandle window_;
};

}  // namespace zelquor::platform::win32
