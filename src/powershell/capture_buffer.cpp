#include "powershell/capture_buffer.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace hwsummary {

void adviseLargePages(std::string& buffer) {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t largePage = 2 << 20;
    if (buffer.capacity() < 2 * largePage) {
        return;
    }
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + buffer.capacity()) / page * page;
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)buffer;
#endif
}

// The read goes straight into the spare room when there is a fair amount of it; otherwise
// into the scratch area first, so that the read that only finds the end of the output never
// makes the buffer grow.
ssize_t CaptureBuffer::readFrom(int fd) {
    const std::size_t used = text_.size();
    const std::size_t spare = text_.capacity() - used;
    if (spare >= scratch_.size()) {
        const std::size_t asked = std::min(spare, std::max(want_, scratch_.size()));
        text_.resize(used + asked);
        const ssize_t got = ::read(fd, text_.data() + used, asked);
        text_.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        want_ = static_cast<std::size_t>(got) == asked ? std::min(2 * asked, maxDirectRead)
                                                       : scratch_.size();
        return got;
    }
    const ssize_t got = ::read(fd, scratch_.data(), scratch_.size());
    if (got > 0) {
        if (spare < static_cast<std::size_t>(got)) {
            // Grown by doubling, as the string would, but with large pages asked for.
            text_.reserve(std::max(2 * text_.capacity(), used + static_cast<std::size_t>(got)));
            adviseLargePages(text_);
        }
        text_.append(scratch_.data(), static_cast<std::size_t>(got));
    }
    return got;
}

} // namespace hwsummary
