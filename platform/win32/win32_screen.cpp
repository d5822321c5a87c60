#include "platform/win32/win32_screen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <windows.h>

namespace zelquor::platform::win32 {

namespace {
// How far a pixel read back may stray from what the window shows there and
// still count as it: a screen of 16 bits a pixel rounds every component.
constexpr int kTolerance = 24;
// Points on the pressed window's diagonal, corners included: whatever a box
// shows inside, its sunken edge is darker at the top left than at the bottom
// right in the usual themes.
constexpr int kProbes = 9;

int largestDifference(COLORREF a, COLORREF b) {
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

bool readsAs(COLORREF readBack, COLORREF shown) {
    return readBack != CLR_INVALID && largestDifference(readBack, shown) <= kTolerance;
}

// A point of one of the program's own windows, read from that window.
std::optional<std::uint32_t> ownWindowPixel(ScreenPoint point) {
    POINT at{point.x, point.y};
    HWND window = WindowFromPoint(at);
    DWORD process = 0;
    if (!window || !GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId()) return std::nullopt;
    ScreenToClient(window, &at);
    HDC dc = GetDC(window);
    if (!dc) return std::nullopt;
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(window, dc);
    if (colour == CLR_INVALID) return std::nullopt;
    return static_cast<std::uint32_t>(colour) & 0x00FFFFFFu;
}
}  // namespace

// Two pixels whose colours differ by more than twice the tolerance must both
// read back: one colour answered everywhere (black, on XWayland) comes within
// the tolerance of one of them at most, whichever it is. On a screen that
// can be read the first such pair settles it, after two or three reads.
bool screenShowsWindow(DeviceContext screen, WindowHandle window) {
    RECT client;
    if (!GetClientRect(window, &client) || client.right < 1 || client.bottom < 1) return true;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC own = GetDC(window);
    if (!own) return true;
    // What the window shows and what the screen answers, where no other window covers it.
    struct Probe {
        COLORREF shown, readBack;
    };
    std::vector<Probe> probes;
    bool told = false, shows = false;
    for (int i = 0; i < kProbes && !shows; ++i) {
        const POINT inside{MulDiv(client.right - 1, i, kProbes - 1), MulDiv(client.bottom - 1, i, kProbes - 1)};
        const POINT onScreen{origin.x + inside.x, origin.y + inside.y};
        if (WindowFromPoint(onScreen) != window) continue;
        const COLORREF colour = GetPixel(own, inside.x, inside.y);
        if (colour == CLR_INVALID) continue;
        const Probe probe{colour, GetPixel(screen, onScreen.x, onScreen.y)};
        for (const Probe& earlier : probes) {
            if (largestDifference(earlier.shown, probe.shown) <= 2 * kTolerance) continue;
            told = true;
            if (readsAs(earlier.readBack, earlier.shown) && readsAs(probe.readBack, probe.shown)) shows = true;
        }
        probes.push_back(probe);
    }
    ReleaseDC(window, own);
    return shows || !told;
}

Win32Screen::~Win32Screen() { holdForPress(false); }

std::optional<ScreenPoint> Win32Screen::cursorPosition() {
    POINT at;
    if (!GetCursorPos(&at)) return std::nullopt;
    return ScreenPoint{at.x, at.y};
}

std::optional<std::uint32_t> Win32Screen::pixel(ScreenPoint point) {
    if (!readable_) return ownWindowPixel(point);
    HDC dc = held_ ? held_ : source_->take();
    if (!dc) return std::nullopt;
    const COLORREF colour = GetPixel(dc, point.x, point.y);
    if (!held_) source_->giveBack(dc);
    if (colour == CLR_INVALID) return std::nullopt;
    return static_cast<std::uint32_t>(colour) & 0x00FFFFFFu;
}

// The check runs once a press, before the press's handlers: it costs a few
// reads, and the dropper's ticks read on without it.
void Win32Screen::holdForPress(bool hold, WindowHandle pressed) {
    if (hold && !held_) {
        held_ = source_->take();
        if (pressed) readable_ = screenShowsWindow(held_, pressed);
    } else if (!hold && held_) {
        source_->giveBack(held_);
        held_ = nullptr;
    }
}

std::unique_ptr<ScreenSource> desktopScreen() {
    class Desktop final : public ScreenSource {
    public:
        DeviceContext take() override { return GetDC(nullptr); }
        void giveBack(DeviceContext screen) override { ReleaseDC(nullptr, screen); }
    };
    return std::make_unique<Desktop>();
}

}  // namespace zelquor::platform::win32
