// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// How a child's output is read into its CaptureSink on POSIX, read by read(2) from a pipe.
//
// Reads go straight into the sink's spare room when it has a fair amount, and grow while they
// come back full; otherwise a read goes into a scratch area and is appended, as a plain loop
// would, so the read that only finds the end of the output never makes the text grow.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <sys/types.h>

#include "powershell/capture_sink.h"

namespace hwsummary {

class CaptureBuffer {
public:
    // The most one read takes straight into the sink; also the pipe room worth asking for.
    static constexpr std::size_t maxDirectRead = 1 << 20;

    // `scratch` is where reads go when the sink has little spare room; it may be shared by
    // several buffers and must outlive this one, as must `sink`.
    CaptureBuffer(std::span<char> scratch, CaptureSink& sink)
        : scratch_(scratch), sink_(sink), want_(scratch.size()) {}

    // Reads once from `fd` and keeps what came. Returns the byte count (0 at end of file) or
    // -1 with errno set: EFBIG when the text would pass a limit that fails, ENOMEM when the
    // text could not grow (what was kept stays). Never throws.
    ssize_t readFrom(int fd);

    std::string& text() { return sink_.text(); }
    CaptureSink& sink() { return sink_; }

private:
    std::span<char> scratch_;
    CaptureSink& sink_;
    // What a direct read asks for: it doubles (up to maxDirectRead) while reads come back full
    // and falls back to the scratch size when they do not, so a child writing in small pieces
    // never has the room for a large read cleared again and again.
    std::size_t want_;
};

} // namespace hwsummary
