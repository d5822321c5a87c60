#pragma once

#include <QTimer>

#include "platform/toolkit.h"

namespace zelquor::platform::qt {

// A precise QTimer. A handler that processes pending events can let this
// timer's next timeout be delivered inside its own tick; that tick is skipped.
class QtTimer final : public Timer {
public:
    explicit QtTimer(const ControlDefinition& def);

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int interval() const override { return timer_.interval(); }

private:
    void tick();

    QTimer timer_;
    bool enabled_ = false;
    bool ticking_ = false;
};

}  // namespace zelquor::platform::qt
