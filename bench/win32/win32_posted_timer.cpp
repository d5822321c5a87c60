#include "bench/win32/win32_posted_timer.h"

#include <windows.h>
#include <mmsystem.h>

namespace zelquor::bench {

using platform::win32::MessageLong;
using platform::win32::MessageWord;
using platform::win32::WindowHandle;

namespace {
constexpr UINT kTickMessage = WM_APP + 1;
constexpr UINT_PTR kSetTimerId = 1;
}  // namespace

PostedTimer::PostedTimer(int intervalMs, TickSource source) : source_(source), intervalMs_(intervalMs) {
    target_ = CreateWindowExW(0, platform::win32::windowClassOf<PostedTimer>(L"ZelquorBenchTimer", false), L"", 0, 0, 0,
                              0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (source_ == TickSource::WaitableTimerThread) {
        platform::ControlDefinition def;
        def.kind = platform::ControlKind::Timer;
        def.intervalMs = intervalMs;
        def.enabled = false;
        waitable_ = std::make_unique<platform::win32::Win32Timer>(def);
        quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { waitForExpirations(); });
    }
}

PostedTimer::~PostedTimer() {
    arm(false);
    if (thread_.joinable()) {
        SetEvent(quit_);
        thread_.join();
    }
    if (quit_) CloseHandle(quit_);
    platform::win32::unbindWindow(target_);
    DestroyWindow(target_);
}

void PostedTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    arm(enabled_);
}

void PostedTimer::arm(bool on) {
    const auto interval = static_cast<UINT>(intervalMs_);
    // The multimedia timer and the timer queue tick at the system's timer resolution.
    const bool raisePeriod = source_ == TickSource::MultimediaTimer || source_ == TickSource::TimerQueue;
    if (on && raisePeriod && !periodRaised_) periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    switch (source_) {
    case TickSource::WaitableTimerThread: waitable_->setEnabled(on); break;
    case TickSource::MultimediaTimer:
        if (on && !multimediaTimer_) {
            multimediaTimer_ =
                timeSetEvent(interval, 1, reinterpret_cast<LPTIMECALLBACK>(&PostedTimer::multimediaExpired),
                             reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
        } else if (!on && multimediaTimer_) {
            timeKillEvent(multimediaTimer_);
            multimediaTimer_ = 0;
        }
        break;
    case TickSource::TimerQueue:
        if (on && !queueTimer_) {
            HANDLE timer = nullptr;
            if (CreateTimerQueueTimer(&timer, nullptr,
                                      reinterpret_cast<WAITORTIMERCALLBACK>(&PostedTimer::queueExpired), this, interval,
                                      interval, WT_EXECUTEINTIMERTHREAD))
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

// On a thread of the system's or of our own: only posts.
void PostedTimer::expired() {
    if (!tickQueued_.exchange(true)) PostMessageW(target_, kTickMessage, 0, 0);
}

void PostedTimer::waitForExpirations() {
    const HANDLE handles[] = {quit_, waitable_->loopWaitHandle()};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) expired();
}

void __stdcall PostedTimer::multimediaExpired(unsigned, unsigned, std::uintptr_t timer, std::uintptr_t,
                                              std::uintptr_t) {
    reinterpret_cast<PostedTimer*>(timer)->expired();
}

void __stdcall PostedTimer::queueExpired(void* timer, unsigned char) { static_cast<PostedTimer*>(timer)->expired(); }

MessageLong PostedTimer::handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam) {
    if (message == kTickMessage || (message == WM_TIMER && wParam == kSetTimerId)) {
        if (enabled_ && onTimer) onTimer();
        tickQueued_ = false;  // the next expiration may post again
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zelquor::bench
