#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/toolkit.h"
#include "platform/win32/win32_handles.h"

namespace zelquor::platform::win32 {

// The toolkit's timer. SetTimer cannot tick more often than every 10 ms, so a
// thread of its own waits on a high-resolution waitable timer and posts the
// ticks to a window of the UI thread, where they run like any other message
// (also inside "process pending events" and the system's modal loops). At
// most one tick waits in the queue: expirations that come while one is queued
// or running are dropped, so a tick never starts while an earlier tick is
// still running and a slow tick never piles up a backlog.
class Win32Timer final : public Timer {
public:
    explicit Win32Timer(const ControlDefinition& def);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int interval() const override { return intervalMs_; }

    // Whether the platform gave a high-resolution timer (else a plain
    // waitable timer with the system's timer resolution raised while enabled).
    bool highResolution() const { return highResolution_; }

private:
    static MessageLong __stdcall windowProcedure(WindowHandle window, unsigned message, MessageWord wParam,
                                                 MessageLong lParam);
    void waitForExpirations();
    void tick();
    void arm(bool on);

    int intervalMs_;
    bool enabled_ = false;
    bool ticking_ = false;
    bool highResolution_ = false;
    bool periodRaised_ = false;
    std::atomic<bool> tickQueued_{false};
    void* waitableTimer_ = nullptr;
    void* quit_ = nullptr;
    WindowHandle target_ = nullptr;  // a message-only window of the UI thread
    std::thread thread_;
};

}  // namespace zelquor::platform::win32
