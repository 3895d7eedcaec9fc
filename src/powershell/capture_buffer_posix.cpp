// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "powershell/capture_buffer_posix.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace hwsummary {

namespace {

ssize_t failed(CaptureSink::Outcome outcome) {
    errno = outcome == CaptureSink::Outcome::tooLarge ? EFBIG : ENOMEM;
    return -1;
}

} // namespace

// The read goes straight into the spare room when there is a fair amount of it; otherwise
// into the scratch area first, so that the read that only finds the end of the output never
// makes the text grow.
ssize_t CaptureBuffer::readFrom(int fd) {
    if (sink_.spare() >= scratch_.size() && !sink_.full()) {
        const std::span<char> room = sink_.room(std::max(want_, scratch_.size()));
        const ssize_t got = ::read(fd, room.data(), room.size());
        const int readError = errno;
        const CaptureSink::Outcome outcome =
            sink_.filled(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        want_ = static_cast<std::size_t>(got) == room.size()
                    ? std::min(2 * room.size(), maxDirectRead)
                    : scratch_.size();
        if (outcome != CaptureSink::Outcome::kept) {
            return failed(outcome);
        }
        errno = readError;
        return got;
    }
    const ssize_t got = ::read(fd, scratch_.data(), scratch_.size());
    if (got > 0) {
        const CaptureSink::Outcome outcome =
            sink_.keep({scratch_.data(), static_cast<std::size_t>(got)});
        if (outcome != CaptureSink::Outcome::kept) {
            return failed(outcome);
        }
    }
    return got;
}

} // namespace hwsummary
