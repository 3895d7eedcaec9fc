// Detached threads with a stack of a chosen size, which std::thread cannot ask for.
//
// Platform halves: thread_start_posix.cpp (pthreads), thread_start_windows.cpp (CreateThread).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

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

// Runs a copy of `task` (anything callable with no arguments) on a new detached thread with
// a stack of stackBytes. False, with nothing started, when no thread (or no memory for the
// copy) could be had.
template <class Task> bool startDetachedThread(const Task& task, std::size_t stackBytes) {
    struct Held final : ThreadTask {
        explicit Held(const Task& t) : task(t) {}
        void run() override { task(); }
        Task task;
    };
    std::unique_ptr<ThreadTask> held(new (std::nothrow) Held(task));
    return held != nullptr && startThreadWithStack(held, stackBytes);
}

} // namespace hwsummary
