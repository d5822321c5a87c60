#include "platform/win32/win32_timer.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

namespace {
constexpr UINT kTickMessage = WM_APP + 1;
constexpr UINT_PTR kSetTimerId = 1;
// Not named in every SDK's headers: Windows 10 (1803) and later.
constexpr DWORD kHighResolutionTimer = 0x00000002;
}  // namespace

Win32Timer::Win32Timer(const ControlDefinition& def, TickSource source) : source_(source), intervalMs_(def.intervalMs) {
    target_ = CreateWindowExW(0, windowClassOf<Win32Timer>(L"ZelquorTimer", false), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (source_ == TickSource::WaitableTimerInLoop || source_ == TickSource::WaitableTimerThread) {
        // A synchronisation timer: a wait that it satisfies resets it.
        waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        highResolution_ = waitableTimer_ != nullptr;
        if (!waitableTimer_) waitableTimer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (source_ == TickSource::WaitableTimerThread) {
        quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { waitForExpirations(); });
    }
    setEnabled(def.enabled);
}

Win32Timer::~Win32Timer() {
    arm(false);
    if (thread_.joinable()) {
        SetEvent(quit_);
        thread_.join();
    }
    if (quit_) CloseHandle(quit_);
    if (waitableTimer_) CloseHandle(waitableTimer_);
    unbindWindow(target_);
    DestroyWindow(target_);
}

void Win32Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    arm(enabled_ && intervalMs_ > 0);  // an interval of 0 never ticks
}

void Win32Timer::arm(bool on) {
    const bool raisePeriod = source_ != TickSource::SetTimer && !highResolution_;
    if (on && raisePeriod && !periodRaised_) periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    const auto interval = static_cast<UINT>(intervalMs_);
    switch (source_) {
    case TickSource::WaitableTimerInLoop:
    case TickSource::WaitableTimerThread:
        if (on) {
            LARGE_INTEGER due;
            due.QuadPart = -10000LL * intervalMs_;  // relative, in 100 ns units
            SetWaitableTimer(waitableTimer_, &due, intervalMs_, nullptr, nullptr, FALSE);
        } else {
            CancelWaitableTimer(waitableTimer_);
        }
        break;
    case TickSource::MultimediaTimer:
        if (on && !multimediaTimer_) {
            multimediaTimer_ =
                timeSetEvent(interval, 1, reinterpret_cast<LPTIMECALLBACK>(&Win32Timer::multimediaExpired),
                             reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
        } else if (!on && multimediaTimer_) {
            timeKillEvent(multimediaTimer_);
            multimediaTimer_ = 0;
        }
        break;
    case TickSource::TimerQueue:
        if (on && !queueTimer_) {
            HANDLE timer = nullptr;
            if (CreateTimerQueueTimer(&timer, nullptr, reinterpret_cast<WAITORTIMERCALLBACK>(&Win32Timer::queueExpired),
                                      this, interval, interval, WT_EXECUTEINTIMERTHREAD))
                queueTimer_ = timer;
        } else if (!on && queueTimer_) {
            DeleteTimerQueueTimer(nullptr, queueTimer_, INVALID_HANDLE_VALUE);  // waits for a running callback
            queueTimer_ = nullptr;
        }
        break;
    case TickSource::SetTimer:
        if (on)
            SetTimer(target_, kSetTimerId, interval, nullptr);
        else
            KillTimer(target_, kSetTimerId);
        break;
    }
    if (!on && periodRaised_) {
        timeEndPeriod(1);
        periodRaised_ = false;
    }
}

void* Win32Timer::loopWaitHandle() const {
    return source_ == TickSource::WaitableTimerInLoop ? waitableTimer_ : nullptr;
}

// On a thread of the system's or of our own: only posts.
void Win32Timer::expired() {
    if (!tickQueued_.exchange(true)) PostMessageW(target_, kTickMessage, 0, 0);
}

void Win32Timer::waitForExpirations() {
    const HANDLE handles[] = {quit_, waitableTimer_};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) expired();
}

void __stdcall Win32Timer::multimediaExpired(unsigned, unsigned, std::uintptr_t timer, std::uintptr_t, std::uintptr_t) {
    reinterpret_cast<Win32Timer*>(timer)->expired();
}

void __stdcall Win32Timer::queueExpired(void* timer, unsigned char) { static_cast<Win32Timer*>(timer)->expired(); }

MessageLong Win32Timer::handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam) {
    if (message == kTickMessage || (message == WM_TIMER && wParam == kSetTimerId)) {
        tick();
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
