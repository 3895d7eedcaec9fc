// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "tasks/thread_start.h"

#include <windows.h>

namespace hwsummary {

namespace {

DWORD WINAPI runTask(void* held) {
    const std::unique_ptr<ThreadTask> task(static_cast<ThreadTask*>(held));
    task->run();
    return 0;
}

} // namespace

bool startThreadWithStack(std::unique_ptr<ThreadTask>& task, std::size_t stackBytes) noexcept {
    // Without the flag the size would only be what is committed at first, and the thread
    // would still reserve the program's default stack (megabytes) of address space.
    const HANDLE thread = ::CreateThread(nullptr, stackBytes, runTask, task.get(),
                                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    // The thread owns the task now.
    static_cast<void>(task.release());
    ::CloseHandle(thread);
    return true;
}

} // namespace hwsummary
