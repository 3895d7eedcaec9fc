#include "console/console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "text/text.h"

namespace hwsummary {

namespace {

// Reads one byte; -1 at end of input or on an error other than an interruption.
int readByte() {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(0, &byte, 1);
        if (got == 1) {
            return byte;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return -1;
    }
}

// A byte read past the end of an invalid sequence, handed out by the next read.
int pendingByte = -1;

} // namespace

void prepareStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                // open() takes the lowest free number, so this only happens when a lower one
                // was free too; that one is filled on an earlier turn of the loop.
                ::close(opened);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void writeOutput(std::string_view utf8Line) {
    // One write for the whole line; a short write (only possible on a full device or for a
    // signal) goes on from where it stopped.
    while (!utf8Line.empty()) {
        const ssize_t wrote = ::write(1, utf8Line.data(), utf8Line.size());
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        utf8Line.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

long readInputCodePoint() {
    int first = pendingByte;
    pendingByte = -1;
    if (first < 0) {
        first = readByte();
    }
    if (first < 0) {
        return -1;
    }
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(first));
    if (length <= 1) {
        return first;
    }
    char bytes[4] = {static_cast<char>(first)};
    for (std::size_t i = 1; i < length; ++i) {
        const int next = readByte();
        if (next < 0) {
            return first;
        }
        bytes[i] = static_cast<char>(next);
        if ((next & 0xC0) != 0x80) {
            // Not a continuation: the lead byte stands alone and this byte starts anew.
            pendingByte = next;
            return first;
        }
    }
    const Utf8Char c = decodeUtf8(std::string_view(bytes, length));
    return c.valid ? static_cast<long>(c.codePoint) : first;
}

void endProcess(int status) {
    std::_Exit(status);
}

} // namespace hwsummary
