// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/pipe_reader_windows.h"

namespace hwsummary {

bool PipeReader::start() {
    event_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (event_.get() == nullptr) {
        failure_ = child::Failure{child::Failure::Kind::system, "CreateEvent", ::GetLastError()};
        return false;
    }
    issue();
    return true;
}

void PipeReader::complete() {
    DWORD got = 0;
    const bool done = ::GetOverlappedResult(pipe_, &overlapped_, &got, FALSE);
    pending_ = false;
    if (!done) {
        finish(::GetLastError());
    } else if (got > 0 && keepBytes(got)) {
        issue();
    }
}

void PipeReader::drain() {
    while (pending_ && ::WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0 && !sink_.full()) {
        complete();
    }
    cancel();
}

void PipeReader::cancel() {
    if (pending_) {
        DWORD got = 0;
        ::CancelIoEx(pipe_, &overlapped_);
        ::GetOverlappedResult(pipe_, &overlapped_, &got, TRUE);
        pending_ = false;
    }
}

void PipeReader::issue() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    if (::ReadFile(pipe_, chunk_, chunkBytes, nullptr, &overlapped_)) {
        ::SetEvent(event_.get()); // done at once: taken through the wait like the rest
        pending_ = true;
        return;
    }
    const DWORD error = ::GetLastError();
    pending_ = error == ERROR_IO_PENDING;
    if (!pending_) {
        finish(error);
    }
}

void PipeReader::finish(DWORD error) {
    if (error != ERROR_BROKEN_PIPE && error != ERROR_OPERATION_ABORTED) {
        failure_ = child::Failure{child::Failure::Kind::system, "ReadFile", error};
    }
}

bool PipeReader::keepBytes(DWORD got) {
    switch (sink_.keep({chunk_, got})) {
    case CaptureSink::Outcome::kept:
        return true;
    case CaptureSink::Outcome::tooLarge:
        failure_ = child::Failure{child::Failure::Kind::tooLarge, "", 0};
        return false;
    case CaptureSink::Outcome::noMemory:
        break;
    }
    failure_ = child::Failure{child::Failure::Kind::noMemory, "", 0};
    return false;
}

} // namespace hwsummary
