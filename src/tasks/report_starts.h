// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The start of the report tasks, in order, each on a thread of its own where one can be had.
//
// A task whose thread cannot start (a tight limit on processes or address space) while
// another task runs waits for a running task to end and then runs on that task's thread, so
// every task runs. The order of the start handshake holds throughout: each task takes its
// value from the channel before the next one is handed its own, and the tasks that wait run
// in the order they were started. A task is left out only when no thread can be had at all,
// with no task running whose thread it could take.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

#include "tasks/start_channel.h"
#include "tasks/thread_start.h"

namespace hwsummary {

class ReportStarts {
public:
    // How a thread is started: startThreadWithStack, or a test's own.
    using StartThread = bool (*)(std::unique_ptr<ThreadTask>& task, std::size_t stackBytes);

    // The most tasks that can wait for a thread at once; a task started past it is left out.
    static constexpr std::size_t maxWaiting = 4;

    ReportStarts(StartChannel& ch, std::size_t stackBytes,
                 StartThread startThread = startThreadWithStack)
        : ch_(ch), stackBytes_(stackBytes), startThread_(startThread) {}
    ReportStarts(const ReportStarts&) = delete;
    ReportStarts& operator=(const ReportStarts&) = delete;

    // Starts a copy of `task`, whose first action is to receive one value from the channel,
    // and hands it that value. On a new thread it returns once the task has taken the value.
    // When no thread can be had while another task runs, and whenever an earlier task waits
    // already, the task waits behind them and this returns at once: the thread that takes it
    // hands it its value then.
    template <class Task> void start(const Task& task) {
        struct Held final : ThreadTask {
            explicit Held(const Task& t) : task(t) {}
            void run() override { task(); }
            Task task;
        };
        place(std::unique_ptr<ThreadTask>(new (std::nothrow) Held(task)));
    }

    // No more tasks come: a thread whose task is done and that finds none waiting ends.
    void allStarted();

    // Blocks until every thread started here has ended (for tests: the program never does).
    void waitForTheEnd();

private:
    class Worker;

    void place(std::unique_ptr<ThreadTask> task);
    // The next waiting task, handed its value, for a thread whose task is done; null when the
    // thread should end.
    std::unique_ptr<ThreadTask> next();

    StartChannel& ch_;
    const std::size_t stackBytes_;
    const StartThread startThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<std::unique_ptr<ThreadTask>, maxWaiting> waiting_;
    std::size_t firstWaiting_ = 0;
    std::size_t waitingCount_ = 0;
    int running_ = 0; // threads started here that have not ended
    bool allStarted_ = false;
};

} // namespace hwsummary
