// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// One pipe read with overlapped reads into a CaptureSink, one read at a time, for the Windows
// capture, which waits for the reads of both pipes together with the child's end.
#pragma once

#include <optional>

#include <windows.h>

#include "powershell/capture_sink.h"
#include "powershell/child.h"
#include "powershell/handle_windows.h"

namespace hwsummary {

// A read that completes at once is taken through the same wait as one that pends, so no pipe
// can keep the others (and the child's end) from being seen.
class PipeReader {
public:
    // The most one read takes; also the room the pipe is made with.
    static constexpr DWORD chunkBytes = 1 << 16;

    PipeReader(HANDLE pipe, CaptureSink& sink) : pipe_(pipe), sink_(sink) {}
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    ~PipeReader() { cancel(); }

    // Starts the first read; false when no event could be had (failure() says why).
    bool start();
    // A read is under way: the pipe has not reached its end, nor failed.
    bool open() const { return pending_; }
    // Set when the read under way is done.
    HANDLE event() const { return event_.get(); }
    const std::optional<child::Failure>& failure() const { return failure_; }

    // Takes the read whose event is set and starts the next one.
    void complete();
    // Takes what the pipe holds now and stops reading.
    void drain();
    // Stops a pending read and waits until the system no longer uses its buffer.
    void cancel();

private:
    void issue();
    // The end of the pipe, or a failure.
    void finish(DWORD error);
    // Keeps what a read gave; false when that ends the reading.
    bool keepBytes(DWORD got);

    HANDLE pipe_;
    CaptureSink& sink_;
    Handle event_;
    OVERLAPPED overlapped_{};
    char chunk_[chunkBytes];
    bool pending_ = false;
    std::optional<child::Failure> failure_;
};

} // namespace hwsummary
