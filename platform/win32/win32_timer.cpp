#include "platform/win32/win32_timer.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

namespace zelquor::platform::win32 {

namespace {
constexpr UINT kTickMessage = WM_APP + 1;
// Not named in every SDK's headers: Windows 10 (1803) and later.
constexpr DWORD kHighResolutionTimer = 0x00000002;

const wchar_t* tickWindowClass(WNDPROC procedure) {
    static const wchar_t* const name = [procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZelquorTimer";
        RegisterClassExW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}
}  // namespace

Win32Timer::Win32Timer(const ControlDefinition& def) : intervalMs_(def.intervalMs) {
    target_ = CreateWindowExW(0, tickWindowClass(reinterpret_cast<WNDPROC>(&Win32Timer::windowProcedure)), L"",
                              0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(target_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    highResolution_ = waitableTimer_ != nullptr;
    if (!waitableTimer_) waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { waitForExpirations(); });
    setEnabled(def.enabled);
}

Win32Timer::~Win32Timer() {
    arm(false);
    SetEvent(quit_);
    if (thread_.joinable()) thread_.join();
    CloseHandle(quit_);
    CloseHandle(waitableTimer_);
    SetWindowLongPtrW(target_, GWLP_USERDATA, 0);
    DestroyWindow(target_);
}

void Win32Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    arm(enabled_ && intervalMs_ > 0);  // an interval of 0 never ticks
}

void Win32Timer::arm(bool on) {
    if (on) {
        if (!highResolution_ && !periodRaised_) periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
        LARGE_INTEGER due;
        due.QuadPart = -10000LL * intervalMs_;  // relative, in 100 ns units
        SetWaitableTimer(waitableTimer_, &due, intervalMs_, nullptr, nullptr, FALSE);
    } else {
        CancelWaitableTimer(waitableTimer_);
        if (periodRaised_) timeEndPeriod(1);
        periodRaised_ = false;
    }
}

void Win32Timer::waitForExpirations() {
    const HANDLE handles[] = {quit_, waitableTimer_};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (!tickQueued_.exchange(true)) PostMessageW(target_, kTickMessage, 0, 0);
    }
}

MessageLong __stdcall Win32Timer::windowProcedure(WindowHandle window, unsigned message, MessageWord wParam,
                                                  MessageLong lParam) {
    if (message == kTickMessage) {
        if (auto* timer = reinterpret_cast<Win32Timer*>(GetWindowLongPtrW(window, GWLP_USERDATA))) timer->tick();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Timer::tick() {
    // A tick that a tick's own pending-events step dispatches is dropped.
    if (ticking_) return;
    struct Done {
        Win32Timer& timer;
        ~Done() {
            timer.ticking_ = false;
            timer.tickQueued_ = false;  // the next expiration may post again
        }
    } done{*this};
    ticking_ = true;
    if (enabled_ && onTimer) onTimer();
}

}  // namespace zelquor::platform::win32
