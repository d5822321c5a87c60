#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/toolkit.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/window_class.h"

namespace zelquor::platform::win32 {

// Where the expirations come from. SetTimer cannot tick more often than every
// 10 ms; the others can tick every millisecond. The program waits on a
// high-resolution waitable timer in its own message loop (Win32Form::run):
// the tick then costs no message at all, where the others post one from
// another thread for every tick. The others are kept to be measured beside it.
enum class TickSource { WaitableTimerInLoop, WaitableTimerThread, MultimediaTimer, TimerQueue, SetTimer };

// The toolkit's timer. Its ticks run on the window's thread: from the
// window's message loop, or (from the other sources) as a message posted to a
// window of that thread. At most one tick waits: expirations that come while
// one is waiting or running are dropped, so a tick never starts while an
// earlier tick is still running and a slow tick never piles up a backlog.
class Win32Timer final : public Timer {
public:
    explicit Win32Timer(const ControlDefinition& def, TickSource source = TickSource::WaitableTimerInLoop);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int interval() const override { return intervalMs_; }

    TickSource source() const { return source_; }
    // What the message loop waits on beside the messages (nullptr: nothing),
    // and what it calls when that is signalled.
    void* loopWaitHandle() const;
    void loopSignalled() { tick(); }
    // Whether the platform gave a high-resolution waitable timer (else a plain
    // one, with the system's timer resolution raised while enabled).
    bool highResolution() const { return highResolution_; }

private:
    template <class Owner>
    friend const wchar_t* windowClassOf(const wchar_t* name, bool arrowCursor);
    MessageLong handle(WindowHandle window, unsigned message, MessageWord wParam, MessageLong lParam);
    static void __stdcall multimediaExpired(unsigned id, unsigned, std::uintptr_t timer, std::uintptr_t,
                                            std::uintptr_t);
    static void __stdcall queueExpired(void* timer, unsigned char);
    void expired();
    void waitForExpirations();
    void tick();
    void arm(bool on);

    TickSource source_;
    int intervalMs_;
    bool enabled_ = false;
    bool ticking_ = false;
    bool highResolution_ = false;
    bool periodRaised_ = false;
    std::atomic<bool> tickQueued_{false};
    void* waitableTimer_ = nullptr;
    unsigned multimediaTimer_ = 0;
    void* queueTimer_ = nullptr;
    void* quit_ = nullptr;
    WindowHandle target_ = nullptr;  // a message-only window of the UI thread
    std::thread thread_;
};

}  // namespace zelquor::platform::win32
