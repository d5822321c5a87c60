#pragma once

#include "platform/toolkit.h"

namespace zelquor::platform::win32 {

// The toolkit's timer: a high-resolution waitable timer that the window's own
// message loop waits on beside the messages (Win32Form::run, and
// processPendingEvents), so its ticks run on the window's thread and cost no
// message at all. SetTimer cannot tick more often than every 10 ms; this can
// every millisecond (bench/win32 measures it beside the other sources).
// Expirations that come while a tick runs are dropped, so a tick never starts
// while an earlier tick is still running and a slow tick never piles up a
// backlog.
class Win32Timer final : public Timer {
public:
    explicit Win32Timer(const ControlDefinition& def);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int interval() const override { return intervalMs_; }

    // What the message loop waits on beside the messages (nullptr: nothing),
    // and what it calls when that is signalled.
    void* loopWaitHandle() const { return waitableTimer_; }
    void loopSignalled() { tick(); }
    // Whether the platform gave a high-resolution waitable timer (else a plain
    // one, with the system's timer resolution raised while enabled).
    bool highResolution() const { return highResolution_; }

private:
    void tick();
    void arm(bool on);

    int intervalMs_;
    bool enabled_ = false;
    bool ticking_ = false;
    bool highResolution_ = false;
    bool periodRaised_ = false;
    void* waitableTimer_ = nullptr;
};

}  // namespace zelquor::platform::win32
