#include "platform/qt/qt_timer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace zelquor::platform::qt {

QtTimer::QtTimer(const ControlDefinition& def) : intervalMs_(def.intervalMs) {
#if defined(__linux__)
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { onKernelTimer(); });
    }
#endif
    if (timerFd_ < 0) {
        fallback_.setTimerType(Qt::PreciseTimer);
        fallback_.setInterval(intervalMs_);
        QObject::connect(&fallback_, &QTimer::timeout, &fallback_, [this] { tick(); });
    }
    setEnabled(def.enabled);
}

QtTimer::~QtTimer() {
    notifier_.reset();
#if defined(__linux__)
    if (timerFd_ >= 0) ::close(timerFd_);
#endif
}

void QtTimer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // An interval of 0 never ticks.
    const bool running = enabled_ && intervalMs_ > 0;
    if (timerFd_ >= 0) {
        armKernelTimer(running);
    } else if (running) {
        if (!fallback_.isActive()) fallback_.start();
    } else {
        fallback_.stop();
    }
}

void QtTimer::armKernelTimer(bool on) {
#if defined(__linux__)
    itimerspec schedule{};
    if (on) {
        itimerspec current{};
        timerfd_gettime(timerFd_, &current);
        if (current.it_interval.tv_sec != 0 || current.it_interval.tv_nsec != 0) return;  // already running
        const long nanoseconds = static_cast<long>(intervalMs_ % 1000) * 1000000L;
        schedule.it_interval = {static_cast<time_t>(intervalMs_ / 1000), nanoseconds};
        schedule.it_value = schedule.it_interval;
    }
    timerfd_settime(timerFd_, 0, &schedule, nullptr);
    if (!on) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto drained = ::read(timerFd_, &expirations, sizeof expirations);
    }
#else
    (void)on;
#endif
}

void QtTimer::onKernelTimer() {
#if defined(__linux__)
    std::uint64_t expirations = 0;
    if (::read(timerFd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return;
    tick();
#endif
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
