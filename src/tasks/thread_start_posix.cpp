// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "tasks/thread_start.h"

#include <algorithm>
#include <pthread.h>
#include <unistd.h>

namespace hwsummary {

namespace {

void* runTask(void* held) {
    const std::unique_ptr<ThreadTask> task(static_cast<ThreadTask*>(held));
    task->run();
    return nullptr;
}

// The platform's least thread stack; 16 KiB where it does not say.
std::size_t leastStack() {
    const long least = ::sysconf(_SC_THREAD_STACK_MIN);
    return least > 0 ? static_cast<std::size_t>(least) : std::size_t{16} << 10;
}

} // namespace

bool startThreadWithStack(std::unique_ptr<ThreadTask>& task, std::size_t stackBytes) noexcept {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, std::max(stackBytes, leastStack()));
    pthread_t thread;
    const int error = ::pthread_create(&thread, &attributes, runTask, task.get());
    ::pthread_attr_destroy(&attributes);
    if (error != 0) {
        return false;
    }
    // The thread owns the task now.
    static_cast<void>(task.release());
    return true;
}

} // namespace hwsummary
