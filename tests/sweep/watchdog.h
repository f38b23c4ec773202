// Ends the process with a message when one step of a test takes far longer
// than it can: a hang then names the step instead of running into the test
// runner's time limit without a word.
#ifndef PDFSETTINGS_TESTS_SWEEP_WATCHDOG_H
#define PDFSETTINGS_TESTS_SWEEP_WATCHDOG_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace sweep {

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Start(const std::string& step) {
        const std::lock_guard<std::mutex> lock(mutex_);
        step_ = step;
        ++generation_;
        running_ = true;
        changed_.notify_one();
    }
    void Stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        changed_.notify_one();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (!running_) {
                changed_.wait(lock);
                continue;
            }
            const long long generation = generation_;
            const bool moved = changed_.wait_for(
                lock, limit_, [&] { return done_ || !running_ || generation_ != generation; });
            if (!moved) {
                std::fprintf(stderr, "watchdog: %s takes longer than %lld s: a hang\n",
                             step_.c_str(), static_cast<long long>(limit_.count()));
                std::abort();
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string step_;
    long long generation_ = 0;
    bool running_ = false;
    bool done_ = false;
    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace sweep

#endif
