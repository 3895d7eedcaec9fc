// The buffer a child's output is captured into on POSIX, read by read(2) from a pipe.
//
// Large outputs are the case it is made for: reads go straight into the buffer's spare room
// and grow while they come back full, and a big buffer asks for large pages. Small outputs
// take one read into a scratch area and one append, as a plain loop would. Once the output is
// large, the buffer takes address room for `limit` bytes at once, so that it is not copied
// again and the memory held stays near the output's own size (pages cost memory only once
// written); where that room cannot be had, it grows by doubling.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <sys/types.h>

namespace hwsummary {

class CaptureBuffer {
public:
    // The most one read takes straight into the buffer; also the pipe room worth asking for.
    static constexpr std::size_t maxDirectRead = 1 << 20;

    // The size past which the buffer takes room for the whole limit at once.
    static constexpr std::size_t reserveAheadFrom = std::size_t{8} << 20;

    // `scratch` is where reads go when the buffer has little spare room; it may be shared by
    // several buffers and must outlive this one. The buffer holds at most `limit` bytes.
    CaptureBuffer(std::span<char> scratch, std::size_t limit)
        : scratch_(scratch), limit_(limit), want_(scratch.size()) {}

    // Reads once from `fd` and keeps what came. Returns the byte count (0 at end of file) or
    // -1 with errno set: EFBIG when the text would pass the limit, ENOMEM when the buffer
    // could not grow (what was kept stays). Never throws.
    ssize_t readFrom(int fd);

    std::string& text() { return text_; }

private:
    // Makes room for `needed` bytes in all; false when the memory cannot be had.
    bool grow(std::size_t needed);

    std::span<char> scratch_;
    std::size_t limit_;
    std::string text_;
    // What a direct read asks for: it doubles (up to maxDirectRead) while reads come back full
    // and falls back to the scratch size when they do not, so a child writing in small pieces
    // never has the room for a large read cleared again and again.
    std::size_t want_;
};

// Asks for large pages under a big buffer, so that filling it takes a few page faults instead
// of one per 4 KiB. Only advice: where it is not taken, nothing changes.
void adviseLargePages(std::string& buffer);

} // namespace hwsummary
