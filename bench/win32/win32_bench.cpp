// In-process costs of the Win32 backend, run by hand under Wine (or on
// Windows) with the program's window on a display:
//   - ticks delivered per second by each tick source, through a real message loop;
//   - one screen read, with the screen's device context kept for a press and taken per read;
//   - one eyedropper tick over a pixel that does not change (it writes nothing);
//   - the check at each press that the screen shows the pressed box.
// Prints one line per figure.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/frmmain.h"
#include "app/window_definition.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_form.h"
#include "bench/win32/win32_posted_timer.h"

using namespace zelquor;
using bench::TickSource;
using Clock = std::chrono::steady_clock;

namespace {

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The median of `runs` batches of `perBatch` calls, per call, in microseconds.
template <class F>
double medianPerCall(F&& call, int runs = 15, int perBatch = 200) {
    std::vector<double> batches;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < perBatch; ++i) call();
        batches.push_back(microseconds(Clock::now() - start) / perBatch);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

// Runs the thread's message loop for a while.
void pumpFor(std::chrono::milliseconds span) {
    const UINT_PTR stop = SetTimer(nullptr, 0, static_cast<UINT>(span.count()), nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == stop) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, stop);
}

// The program's own loop (Win32Form::run) with the window's Timer1, closed from another thread.
double ticksPerSecondInTheWindowsLoop() {
    auto form = platform::win32::createForm(app::frmmainDefinition());
    platform::Timer& timer = form->timer("Timer1");
    int ticks = 0;
    Clock::time_point start;
    timer.onTimer = [&] {
        if (ticks++ == 0) start = Clock::now();
    };
    timer.setEnabled(true);
    const HWND window = form->window();
    std::thread closer([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3300));
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    form->run();
    closer.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    timer.setEnabled(false);
    return (ticks - 1) / seconds;
}

void ticksPerSecond() {
    std::printf("ticks per second, waitable timer in the window's loop (chosen): %.0f\n",
                ticksPerSecondInTheWindowsLoop());
    const struct {
        TickSource source;
        const char* name;
    } sources[] = {{TickSource::WaitableTimerThread, "waitable timer on a thread, posted"},
                   {TickSource::MultimediaTimer, "multimedia timer, posted"},
                   {TickSource::TimerQueue, "timer queue, posted"},
                   {TickSource::SetTimer, "SetTimer"}};
    for (const auto& s : sources) {
        bench::PostedTimer timer(1, s.source);
        int ticks = 0;
        timer.onTimer = [&ticks] { ++ticks; };
        timer.setEnabled(true);
        pumpFor(std::chrono::milliseconds(300));  // settle
        ticks = 0;
        const auto start = Clock::now();
        pumpFor(std::chrono::milliseconds(3000));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(
            "ticks per second, %s%s: %.0f\n", s.name,
            (s.source == TickSource::WaitableTimerThread && !timer.highResolution()) ? " (no high resolution)" : "",
            ticks / seconds);
        timer.setEnabled(false);
    }
}

void screenReads(platform::win32::Win32Screen& screen) {
    const platform::ScreenPoint point{600, 500};
    std::printf("one screen read, GetDC per read: %.1f us\n", medianPerCall([&] { screen.pixel(point); }));
    screen.holdForPress(true);
    std::printf("one screen read, DC kept for the press: %.1f us\n", medianPerCall([&] { screen.pixel(point); }));
    std::printf("pointer position (GetCursorPos): %.1f us\n", medianPerCall([&] { screen.cursorPosition(); }));
    screen.holdForPress(false);
}

void tickOverUnchangedPixel() {
    auto form = platform::win32::createForm(app::frmmainDefinition());
    app::frmmain window(*form);
    window.Form_Load();
    form->show();
    form->processPendingEvents();
    SetCursorPos(900, 700);  // over the bare screen, away from the window
    auto& tick = form->timer("Timer1").onTimer;
    form->win32Screen().holdForPress(true);  // as during a press
    tick();                                  // takes the colour once; from then on the pixel is the swatch's
    form->processPendingEvents();
    std::printf("eyedropper tick over an unchanged pixel: %.1f us\n", medianPerCall([&] { tick(); }));
    form->win32Screen().holdForPress(false);
}

// What a press costs before its handlers run: the screen's device context
// taken and the pressed box read back through it, then let go at the release.
void pressCheck() {
    auto form = platform::win32::createForm(app::frmmainDefinition());
    app::frmmain window(*form);
    window.Form_Load();
    form->show();
    for (int i = 0; i < 20; ++i) {
        form->processPendingEvents();
        Sleep(10);
    }
    const HWND dropper = form->controlWindow("Picture1");
    platform::win32::Win32Screen& screen = form->win32Screen();
    HDC dc = GetDC(nullptr);
    std::printf("the press's check of the screen against the dropper's box: %.1f us (screen %s)\n",
                medianPerCall([&] { platform::win32::screenShowsWindow(dc, dropper); }, 15, 20),
                platform::win32::screenShowsWindow(dc, dropper) ? "readable" : "not readable");
    ReleaseDC(nullptr, dc);
    const auto pressAndRelease = [&] {
        screen.holdForPress(true, dropper);
        screen.holdForPress(false);
    };
    std::printf("a press's hold, with the check, and its release: %.1f us\n", medianPerCall(pressAndRelease, 15, 20));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::enablePerMonitorDpiAwareness();
    ticksPerSecond();
    platform::win32::Win32Screen screen;
    screenReads(screen);
    pressCheck();  // before the tick's SetCursorPos, which ends an XWayland without a seat
    tickOverUnchangedPixel();
    std::fflush(stdout);
    return 0;
}
