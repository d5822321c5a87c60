/*
 * Imitates the user and the desktop for the Win32 backend's tests by posting or sending the window
 * messages Windows itself would deliver: key presses, scroll-bar reports, mouse buttons, a monitor
 * scale change and typed text. It reads back what windows show through a WM_PRINTCLIENT printout
 * into a top-down 32-bit bitmap, converted to 0x00BBGGRR, and what screen readers are told through
 * each window's IAccessible object. PaintedScreen builds a memory context as large as the virtual
 * screen, either filled with one colour or clipped to nothing, which SwitchableScreen can hand out
 * in place of the desktop's. The remaining helpers report focus, capture, styles and placement in
 * pixels.
 */
#include "tests/win32/support/win32_synthetic_input.h"

#include <algorithm>

#include <windows.h>
#include <initguid.h>
#include <oleacc.h>

#include "platform/win32/wide_text.h"

namespace zelquor::platform::win32::synthetic {

namespace {
// The high bit 0x80 marks a key as down in the thread's keyboard state, so code handling the
// posted keys sees Shift as set here until the next call.
void holdShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
}  // namespace

// The messages are posted, not sent, so they wait in the queue and pass through the window's
// dialog handling; the key-up lParam sets bit 30 (previously down) and bit 31 (being released)
// with a repeat count of 1.
void pressKey(unsigned virtualKey, bool shift) {
    HWND target = GetFocus();
    holdShift(shift);
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void pressAltLetter(wchar_t letter) {
    HWND target = GetFocus();
    // Bit 29 is the context code that marks Alt as held; the low bits give a repeat count of 1.
    const LPARAM altDown = static_cast<LPARAM>(1u | (1u << 29));
    // A letter's virtual-key code is its upper-case character code, so 'a' is sent as 'A' for the
    // key messages, while WM_SYSCHAR carries the letter as typed.
    PostMessageW(target, WM_SYSKEYDOWN, static_cast<WPARAM>(towupper(letter)), altDown);
    PostMessageW(target, WM_SYSCHAR, static_cast<WPARAM>(letter), altDown);
    // 0xE0000001 sets bits 29, 30 and 31: Alt held, key previously down, key released.
    PostMessageW(target, WM_SYSKEYUP, static_cast<WPARAM>(towupper(letter)), static_cast<LPARAM>(0xE0000001u));
}

void scrollBarAction(WindowHandle bar, int request, int position) {
    // Sent synchronously, so the parent has handled the report before this returns; request goes
    // in the low word, position in the high word.
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(request, position), reinterpret_cast<LPARAM>(bar));
}

// Button 2 is the right button, 4 the middle one, and any other value the left one; the button
// flag goes into wParam only on a press. Casting to WORD packs negative coordinates as their low
// 16 bits, as Windows does for points left of or above a window that holds the pointer.
void mouseButton(WindowHandle window, int button, bool down, int x, int y) {
    UINT message = 0;
    WPARAM held = 0;
    switch (button) {
    case 2: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, held = MK_RBUTTON; break;
    case 4: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, held = MK_MBUTTON; break;
    default: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, held = MK_LBUTTON; break;
    }
    SendMessageW(window, message, down ? held : 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void takePointerAway() { ReleaseCapture(); }

void changeMonitorScale(WindowHandle window, int dpi) {
    RECT place;
    GetWindowRect(window, &place);
    // Both words of wParam carry the new dpi, and the suggested rectangle is the window's current
    // one, so its left and top stay where they are.
    SendMessageW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
}

void typeOver(WindowHandle edit, const std::string& utf8) {
    // The temporary wide string lives until the end of the full expression, so its pointer stays
    // valid for the whole synchronous send; TRUE lets the replacement be undone.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(toWide(utf8).c_str()));
}

namespace {
// One text of the window's accessible object, as a screen reader asks for it.
std::string accessibleText(WindowHandle window, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    // Any failure, or a getter that returns no string, yields an empty text; the BSTR is freed and
    // the interface released before returning, and SysStringLen keeps any embedded NULs.
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return {};
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::string result;
    if (SUCCEEDED((accessible->*get)(self, &text)) && text) {
        result = toUtf8(std::wstring_view(text, SysStringLen(text)));
        SysFreeString(text);
    }
    accessible->Release();
    return result;
}
}  // namespace

std::string accessibleName(WindowHandle window) { return accessibleText(window, &IAccessible::get_accName); }
std::string accessibleDescription(WindowHandle window) {
    return accessibleText(window, &IAccessible::get_accDescription);
}

// previous_ keeps the context's original bitmap so the destructor can select it back before
// deleting the new one.
PaintedScreen::PaintedScreen(std::optional<std::uint32_t> colour) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    bitmap_ = bitmap;
    previous_ = SelectObject(dc_, bitmap);
    // Screen coordinates, as on the screen's own context: the virtual screen may start left of or above 0, 0.
    SetWindowOrgEx(dc_, left, top, nullptr);
    // After SetWindowOrgEx these are logical coordinates: with a virtual screen starting at -1920,
    // logical x -1920 maps to bitmap column 0, so this rectangle covers the whole bitmap.
    const RECT all{left, top, left + width, top + height};
    if (colour) {
        // The stored colour already has COLORREF's 0x00BBGGRR layout, so it is cast directly.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(*colour));
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    } else {
        // An empty clip region leaves no point of the context inside the clip, which is how reads
        // are made to fail.
        HRGN nothing = CreateRectRgn(0, 0, 0, 0);
        SelectClipRgn(dc_, nothing);
        DeleteObject(nothing);
    }
}

PaintedScreen::~PaintedScreen() {
    // The bitmap is selected out first, because a bitmap still selected into a context cannot be
    // deleted.
    SelectObject(dc_, static_cast<HGDIOBJ>(previous_));
    DeleteObject(static_cast<HGDIOBJ>(bitmap_));
    DeleteDC(dc_);
}

WindowHandle focusedWindow() { return GetFocus(); }
void focus(WindowHandle window) { SetFocus(window); }

namespace {
// The whole client area as the window paints it now, asked of it as a printout into a bitmap of
// 32 bits a pixel: 0x00BBGGRR, top row first.
Shown printedClient(WindowHandle window) {
    RECT client;
    GetClientRect(window, &client);
    // A client area with zero width or height returns early with no pixels.
    Shown printed{client.right, client.bottom, {}};
    if (printed.width <= 0 || printed.height <= 0) return printed;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = printed.width;
    // A negative height gives a top-down bitmap, so row 0 comes first and pixel (x, y) sits at
    // index y × width + x; 32-bit rows need no padding.
    info.bmiHeader.biHeight = -printed.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    const auto* all = static_cast<const std::uint32_t*>(bits);
    // Bitmap pixels are 0x00RRGGBB; swapping the outer bytes gives 0x00BBGGRR, e.g. 0x00112233
    // becomes 0x00332211.
    for (std::size_t i = 0; i < static_cast<std::size_t>(printed.width) * printed.height; ++i)
        printed.pixels.push_back((all[i] & 0xFFu) << 16 | (all[i] & 0xFF00u) | (all[i] >> 16 & 0xFFu));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return printed;
}
}  // namespace

std::uint32_t paintedPixel(WindowHandle window, int x, int y) {
    const Shown printed = printedClient(window);
    // The whole client area is printed for this one pixel; at() throws std::out_of_range when the
    // index passes the end.
    return printed.pixels.at(static_cast<std::size_t>(y) * printed.width + x);
}

Shown shownInside(const Win32PictureBox& box) {
    const Shown printed = printedClient(box.handle());
    const int border = box.border();
    // The border is cut from every side: 33 pixels wide with a border of 2 gives 29, and column 0
    // reads printed column 2. A border of half the size or more leaves 0.
    Shown inside{std::max(0, printed.width - 2 * border), std::max(0, printed.height - 2 * border), {}};
    for (int y = 0; y < inside.height; ++y)
        for (int x = 0; x < inside.width; ++x)
            inside.pixels.push_back(printed.pixels[static_cast<std::size_t>(y + border) * printed.width + x + border]);
    return inside;
}

std::uint32_t highlightColour() { return static_cast<std::uint32_t>(GetSysColor(COLOR_HIGHLIGHT)); }
bool hasPointer(WindowHandle window) { return GetCapture() == window; }
bool isTopmost(WindowHandle window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
bool isVisible(WindowHandle window) { return IsWindowVisible(window) != FALSE; }
// Any one of a sizing frame, a maximize box or a minimize box counts as resizable.
bool isResizable(WindowHandle window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) != 0;
}

Rect placeInParent(WindowHandle child) {
    RECT r;
    GetWindowRect(child, &r);
    // Converting two points converts both corners of the RECT from screen coordinates to the
    // parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect clientArea(WindowHandle window) {
    RECT r;
    GetClientRect(window, &r);
    // A client rectangle always starts at 0, 0, so right and bottom are its size.
    return Rect{0, 0, r.right, r.bottom};
}

Rect clientOnScreen(WindowHandle window) {
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    const Rect client = clientArea(window);
    return Rect{corner.x, corner.y, client.width, client.height};
}

}  // namespace zelquor::platform::win32::synthetic
