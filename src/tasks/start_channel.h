// The start handshake: an unbuffered channel of integers. A send returns only once a
// receiver has taken the value, so each report task has begun before the next is started.
#pragma once

#include <condition_variable>
#include <mutex>

namespace hwsummary {

class StartChannel {
public:
    // Blocks until a receiver has taken `value`.
    void send(int value) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_; });
        value_ = value;
        full_ = true;
        const unsigned long ticket = ++sent_;
        changed_.notify_all();
        changed_.wait(lock, [this, ticket] { return taken_ >= ticket; });
    }

    // Blocks until a sender offers a value, takes it and returns it.
    int receive() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return full_; });
        full_ = false;
        ++taken_;
        changed_.notify_all();
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
    bool full_ = false;
    unsigned long sent_ = 0;
    unsigned long taken_ = 0;
};

} // namespace hwsummary
