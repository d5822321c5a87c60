#include "platform/win32/win32_timer.h"

#include <windows.h>
#include <mmsystem.h>

namespace zelquor::platform::win32 {

namespace {
// Not named in every SDK's headers: Windows 10 (1803) and later.
constexpr DWORD kHighResolutionTimer = 0x00000002;

// The system timer's period, raised to 1 ms or given back: only where the timer has no high
// resolution of its own, so winmm is loaded then, not at every start.
bool setFinePeriod(bool fine) {
    using PeriodCall = decltype(&timeBeginPeriod);
    static const HMODULE winmm = LoadLibraryW(L"winmm.dll");
    if (!winmm) return false;
    const auto call = reinterpret_cast<PeriodCall>(
        reinterpret_cast<void*>(GetProcAddress(winmm, fine ? "timeBeginPeriod" : "timeEndPeriod")));
    return call && call(1) == TIMERR_NOERROR;
}
}  // namespace

Win32Timer::Win32Timer(const ControlDefinition& def) : intervalMs_(def.intervalMs) {
    // A synchronisation timer: a wait that it satisfies resets it.
    waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    highResolution_ = waitableTimer_ != nullptr;
    if (!waitableTimer_) waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    setEnabled(def.enabled);
}

Win32Timer::~Win32Timer() {
    arm(false);
    if (waitableTimer_) CloseHandle(waitableTimer_);
}

void Win32Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    arm(enabled_ && intervalMs_ > 0);  // an interval of 0 never ticks
}

void Win32Timer::arm(bool on) {
    if (on && !highResolution_ && !periodRaised_) periodRaised_ = setFinePeriod(true);
    if (on) {
        LARGE_INTEGER due;
        due.QuadPart = -10000LL * intervalMs_;  // relative, in 100 ns units
        SetWaitableTimer(waitableTimer_, &due, intervalMs_, nullptr, nullptr, FALSE);
    } else {
        CancelWaitableTimer(waitableTimer_);
    }
    if (!on && periodRaised_) {
        setFinePeriod(false);
        periodRaised_ = false;
    }
}

void Win32Timer::tick() {
    // A tick that a tick's own pending-events step dispatches is dropped.
    if (ticking_) return;
    struct Done {
        bool& ticking;
        ~Done() { ticking = false; }
    } done{ticking_};
    ticking_ = true;
    if (enabled_ && onTimer) onTimer();
}

}  // namespace zelquor::platform::win32
