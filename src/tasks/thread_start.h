// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Detached threads with a stack of a chosen size, which std::thread cannot ask for.
//
// Platform halves: thread_start_posix.cpp (pthreads), thread_start_windows.cpp (CreateThread).
#pragma once

#include <cstddef>
#include <memory>

namespace hwsummary {

// What a started thread runs; it owns the thread's task and is deleted when run() returns.
struct ThreadTask {
    virtual ~ThreadTask() = default;
    virtual void run() = 0;
};

// Starts task->run() on a new detached thread whose stack reserves stackBytes (raised to the
// platform's least where it is below). On success the thread owns the task and `task` is
// left empty; on failure nothing runs and `task` still holds it.
bool startThreadWithStack(std::unique_ptr<ThreadTask>& task, std::size_t stackBytes) noexcept;

} // namespace hwsummary
