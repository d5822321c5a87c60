#include "platform/qt/qt_timer.h"

namespace zelquor::platform::qt {

QtTimer::QtTimer(const ControlDefinition& def) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(def.intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
    setEnabled(def.enabled);
}

void QtTimer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // An interval of 0 never ticks.
    if (enabled_ && timer_.interval() > 0) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void QtTimer::tick() {
    if (ticking_ || !enabled_ || !onTimer) return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    onTimer();
}

}  // namespace zelquor::platform::qt
