#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/window_class.h"

namespace zelquor::bench {

// The tick sources measured beside the program's own timer. SetTimer cannot
// tick more often than every 10 ms; the others can every millisecond.
enum class TickSource { WaitableTimerThread, MultimediaTimer, TimerQueue, SetTimer };

// A timer whose expirations come on another thread (or, from SetTimer, as
// WM_TIMER) and reach the window's thread as a message posted to a
// message-only window: where the program's own timer costs no message, each
// of these costs one a tick. At most one tick waits, as with the program's.
class PostedTimer {
public:
    PostedTimer(int intervalMs, TickSource source);
    ~PostedTimer();
    PostedTimer(const PostedTimer&) = delete;
    PostedTimer& operator=(const PostedTimer&) = delete;

    void setEnabled(bool enabled);
    // Whether the waitable timer is a high-resolution one (the thread's source only).
    bool highResolution() const { return waitable_ && waitable_->highResolution(); }

    std::function<void()> onTimer;

private:
    template <class Owner>
    friend const wchar_t* platform::win32::windowClassOf(const wchar_t* name, bool arrowCursor);
    platform::win32::MessageLong handle(platform::win32::WindowHandle window, unsigned message,
                                        platform::win32::MessageWord wParam, platform::win32::MessageLong lParam);
    static void __stdcall multimediaExpired(unsigned id, unsigned, std::uintptr_t timer, std::uintptr_t,
                                            std::uintptr_t);
    static void __stdcall queueExpired(void* timer, unsigned char);
    void expired();
    void waitForExpirations();
    void arm(bool on);

    TickSource source_;
    int intervalMs_;
    bool enabled_ = false;
    bool periodRaised_ = false;
    std::atomic<bool> tickQueued_{false};
    // The program's own waitable timer, waited on by a thread of ours instead of the window's loop.
    std::unique_ptr<platform::win32::Win32Timer> waitable_;
    unsigned multimediaTimer_ = 0;
    void* queueTimer_ = nullptr;
    void* quit_ = nullptr;
    platform::win32::WindowHandle target_ = nullptr;  // a message-only window of the UI thread
    std::thread thread_;
};

}  // namespace zelquor::bench
