#include "powershell/capture_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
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

bool CaptureBuffer::grow(std::size_t needed) {
    try {
        // Grown by doubling, as the string would, but with large pages asked for; a large
        // buffer takes the whole limit at once if it can.
        if (needed > reserveAheadFrom && text_.capacity() < limit_) {
            try {
                text_.reserve(limit_);
                adviseLargePages(text_);
                return true;
            } catch (const std::bad_alloc&) {
            }
        }
        text_.reserve(std::min(std::max(2 * text_.capacity(), needed), limit_));
        adviseLargePages(text_);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The read goes straight into the spare room when there is a fair amount of it; otherwise
// into the scratch area first, so that the read that only finds the end of the output never
// makes the buffer grow.
ssize_t CaptureBuffer::readFrom(int fd) {
    const std::size_t used = text_.size();
    const std::size_t spare = text_.capacity() - used;
    if (spare >= scratch_.size()) {
        // Within the capacity, so the resize cannot throw; at most one byte past the limit is
        // asked for, which is enough to tell that the output goes past it.
        const std::size_t room = limit_ - std::min(used, limit_) + 1;
        const std::size_t asked = std::min({spare, std::max(want_, scratch_.size()), room});
        text_.resize(used + asked);
        const ssize_t got = ::read(fd, text_.data() + used, asked);
        text_.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        want_ = static_cast<std::size_t>(got) == asked ? std::min(2 * asked, maxDirectRead)
                                                       : scratch_.size();
        if (text_.size() > limit_) {
            errno = EFBIG;
            return -1;
        }
        return got;
    }
    const ssize_t got = ::read(fd, scratch_.data(), scratch_.size());
    if (got > 0) {
        const std::size_t needed = used + static_cast<std::size_t>(got);
        if (needed > limit_) {
            errno = EFBIG;
            return -1;
        }
        if (spare < static_cast<std::size_t>(got) && !grow(needed)) {
            errno = ENOMEM;
            return -1;
        }
        text_.append(scratch_.data(), static_cast<std::size_t>(got));
    }
    return got;
}

} // namespace hwsummary
