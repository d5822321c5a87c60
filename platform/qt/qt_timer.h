#pragma once

#include <memory>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// The toolkit's timer. On Linux it is a kernel interval timer (timerfd) whose
// expirations wake the event loop: its schedule does not slip when a tick
// processes pending events part-way through, which a QTimer's does (the
// eyedropper's tick would then lose about a tenth of its rate). Elsewhere, or
// when no timerfd can be had, a precise QTimer. Either way a tick never starts
// while an earlier one is still running: expirations that come meanwhile are
// dropped.
class QtTimer final : public Timer {
public:
    explicit QtTimer(const ControlDefinition& def);
    ~QtTimer() override;

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int interval() const override { return intervalMs_; }

private:
    void tick();
    void armKernelTimer(bool on);
    void onKernelTimer();

    int intervalMs_;
    bool enabled_ = false;
    bool ticking_ = false;
    int timerFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
};

}  // namespace zelquor::platform::qt
