#include "platform/win32/win32_picture_box.h"

#include <algorithm>

#include <windows.h>
#include <windowsx.h>

#include "platform/fill_rect_pixels.h"
#include "platform/system_colours.h"
#include "platform/win32/win32_colours.h"
#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

namespace {
constexpr std::uint32_t kDrawn = 0xFF000000u;

int buttonOf(unsigned message) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 4;
    default: return 1;
    }
}

int shiftState() {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

std::uint32_t bitmapColour(ColourValue colour) { return toRgb(paintedColour(colour)); }
}  // namespace

Win32PictureBox::Win32PictureBox(const ControlDefinition& def, const DpiScale& scale, WindowHandle parent)
    : backColor_(def.backColor.value_or(system_colour::kButtonFace)),
      picture_(def.picture),
      pictureImage_(pictureImage(def.picture)),
      pixelScale_(def.scale == ScaleUnit::Pixels),
      unitsPerPixel_(pixelScale_ ? 1.0f : scale.twipsPerPixel()),
      border_(scale.scaled(kBorderAt96Dpi)),
      scale_(scale),
      window_(createChildWindow(windowClassOf<Win32PictureBox>(L"ZelquorPictureBox"), def.accessibleName, WS_TABSTOP, 0,
                                parent, this)) {
    resizeSurface(std::max(0, scale.pixels(def.width) - 2 * border_),
                  std::max(0, scale.pixels(def.height) - 2 * border_));
}

Win32PictureBox::~Win32PictureBox() {
    if (window_) unbindWindow(window_);
}

MessageLong Win32PictureBox::handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(window_, nullptr, FALSE); break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        paint(dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: pressed(buttonOf(message), lParam); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: released(buttonOf(message), lParam); return 0;
    case WM_CAPTURECHANGED:
        if (!releasing_ && buttonsDown_) captureLost();
        return 0;
    case WM_SETCURSOR:
        // The window first, as for every child: a busy window shows busy here too.
        if (SendMessageW(GetParent(window_), WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (LOWORD(lParam) == HTCLIENT && pointer_ == MousePointer::Custom && cursor_.get()) {
            SetCursor(cursor_.get());
            return TRUE;
        }
        break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

MouseEventArgs Win32PictureBox::mouseArgs(int button, MessageLong lParam) const {
    const auto x = static_cast<float>(GET_X_LPARAM(lParam) - border_),
               y = static_cast<float>(GET_Y_LPARAM(lParam) - border_);
    return MouseEventArgs{button, shiftState(), x * unitsPerPixel_, y * unitsPerPixel_};
}

void Win32PictureBox::pressed(int button, MessageLong lParam) {
    if (GetFocus() != window_) SetFocus(window_);
    if (!buttonsDown_) {
        SetCapture(window_);
        if (onCapture) onCapture(true);
    }
    buttonsDown_ |= button;
    if (onMouseDown) onMouseDown(mouseArgs(button, lParam));
}

// Click follows only when the press began here and the release is inside the box.
void Win32PictureBox::released(int button, MessageLong lParam) {
    const bool wasPressedHere = (buttonsDown_ & button) != 0;
    buttonsDown_ &= ~button;
    if (!buttonsDown_ && GetCapture() == window_) {
        releasing_ = true;
        ReleaseCapture();
        releasing_ = false;
        if (onCapture) onCapture(false);
    }
    if (onMouseUp) onMouseUp(mouseArgs(button, lParam));
    RECT client;
    GetClientRect(window_, &client);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (wasPressedHere && PtInRect(&client, at) && onClick) onClick();
}

// Another window took the pointer in the middle of a press (a system key, a
// window that popped up): the release will never come here, so the press
// ends now, where the pointer is.
void Win32PictureBox::captureLost() {
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(window_, &at);
    const MessageLong where = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    int held = buttonsDown_;
    buttonsDown_ = 0;
    if (onCapture) onCapture(false);
    for (int button : {1, 2, 4})
        if ((held & button) && onMouseUp) onMouseUp(mouseArgs(button, where));
}

void Win32PictureBox::setBackColor(ColourValue colour) {
    backColor_ = colour;
    invalidate();
}

void Win32PictureBox::setPicture(const Picture& picture) {
    picture_ = picture;
    pictureImage_ = pictureImage(picture);
    invalidate();
}

void Win32PictureBox::setMouseIcon(const Picture& icon) {
    mouseIcon_ = icon;
    cursor_ = OwnedIcon(createCursor(icon), true);
    showPointer();
}

void Win32PictureBox::setMousePointer(MousePointer pointer) {
    pointer_ = pointer;
    showPointer();
}

bool Win32PictureBox::pointerIsOverOrHeld() const {
    if (GetCapture() == window_) return true;
    POINT at;
    return GetCursorPos(&at) && WindowFromPoint(at) == window_;
}

// While the box holds the pointer no WM_SETCURSOR comes, so a new shape is set at once.
void Win32PictureBox::showPointer() const {
    if (!pointerIsOverOrHeld()) return;
    SetCursor(pointer_ == MousePointer::Custom && cursor_.get()
                  ? cursor_.get()
                  : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

void Win32PictureBox::fillRect(float x1, float y1, float x2, float y2, ColourValue colour) {
    const auto area = fillRectPixels(x1, y1, x2, y2, unitsPerPixel_, innerWidth_, innerHeight_);
    if (!area) return;
    const std::uint32_t painted = kDrawn | bitmapColour(colour);
    for (int y = area->top; y <= area->bottom; ++y) {
        auto line = surface_.begin() + static_cast<std::ptrdiff_t>(y) * innerWidth_;
        std::fill(line + area->left, line + area->right + 1, painted);
    }
    invalidate();  // shown at the next repaint, at the latest when the handler returns
}

void Win32PictureBox::refresh() { RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void Win32PictureBox::invalidate() const { InvalidateRect(window_, nullptr, FALSE); }

void Win32PictureBox::paint(DeviceContext dc) const {
    RECT client;
    GetClientRect(window_, &client);
    if (innerWidth_ > 0 && innerHeight_ > 0) {
        std::vector<std::uint32_t> shown(surface_.size(), bitmapColour(backColor_));
        if (pictureImage_) {
            // The picture keeps its size against the box at every scale. Nearest
            // pixel: the picture is a few flat colours with a mask, and each stays
            // exactly itself, edges included, as the eyedropper may read them.
            const int scaledWidth = scale_.scaled(pictureImage_->width),
                      scaledHeight = scale_.scaled(pictureImage_->height);
            const int w = std::min(scaledWidth, innerWidth_), h = std::min(scaledHeight, innerHeight_);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t argb = pictureImage_->pixel(x * pictureImage_->width / scaledWidth,
                                                                    y * pictureImage_->height / scaledHeight);
                    if (argb >> 24) shown[static_cast<std::size_t>(y) * innerWidth_ + x] = argb & 0x00FFFFFFu;
                }
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (surface_[i] & kDrawn) shown[i] = surface_[i] & 0x00FFFFFFu;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = innerWidth_;
        info.bmiHeader.biHeight = -innerHeight_;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, border_, border_, static_cast<DWORD>(innerWidth_), static_cast<DWORD>(innerHeight_), 0, 0,
                          0, static_cast<UINT>(innerHeight_), shown.data(), &info, DIB_RGB_COLORS);
    }
    // The sunken edge is two pixels at 96 dpi; at larger scales the inner line widens.
    RECT edge = client;
    for (int i = 0; i < border_; ++i) {
        const bool outer = i < (border_ + 1) / 2;
        DrawEdge(dc, &edge, outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER, BF_RECT);
        // The focus shows on the inner line, so that nothing the box shows is covered.
        if (!outer && GetFocus() == window_) FrameRect(dc, &edge, GetSysColorBrush(COLOR_HIGHLIGHT));
        InflateRect(&edge, -1, -1);
    }
}

void Win32PictureBox::resizeSurface(int innerWidth, int innerHeight) {
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(innerWidth) * innerHeight, 0);
    // What was drawn keeps its place in the box's scale, nearest pixel.
    if (innerWidth_ > 0 && innerHeight_ > 0)
        for (int y = 0; y < innerHeight; ++y)
            for (int x = 0; x < innerWidth; ++x) {
                const int fromX = std::min(innerWidth_ - 1, x * innerWidth_ / std::max(1, innerWidth));
                const int fromY = std::min(innerHeight_ - 1, y * innerHeight_ / std::max(1, innerHeight));
                resized[static_cast<std::size_t>(y) * innerWidth + x] =
                    surface_[static_cast<std::size_t>(fromY) * innerWidth_ + fromX];
            }
    surface_ = std::move(resized);
    innerWidth_ = innerWidth;
    innerHeight_ = innerHeight;
}

void Win32PictureBox::rescale(const DpiScale& scale) {
    RECT client;
    GetClientRect(window_, &client);
    border_ = scale.scaled(kBorderAt96Dpi);
    scale_ = scale;
    if (!pixelScale_) unitsPerPixel_ = scale.twipsPerPixel();
    resizeSurface(std::max(0, static_cast<int>(client.right) - 2 * border_),
                  std::max(0, static_cast<int>(client.bottom) - 2 * border_));
    invalidate();
}

}  // namespace zelquor::platform::win32
