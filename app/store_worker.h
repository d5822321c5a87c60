#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zelquor::app {

// Runs the store's calls one after another on a thread of its own, so that a store that waits on
// another program never holds up the window. The thread starts with the first job; jobs posted
// before the worker goes still run, so an apply that was asked for is never dropped.
class StoreWorker {
public:
    StoreWorker() = default;
    StoreWorker(const StoreWorker&) = delete;
    StoreWorker& operator=(const StoreWorker&) = delete;
    ~StoreWorker();

    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zelquor::app
