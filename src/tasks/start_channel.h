// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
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

    // Places `value` for the next receiver once the value before it has been taken, and
    // returns without waiting for this one to be taken: for a sender that goes on to run the
    // receiver itself, where a send would wait for good. The next send or offer still waits
    // until it has been taken.
    void offer(int value) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_; });
        value_ = value;
        full_ = true;
        ++sent_;
        changed_.notify_all();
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
