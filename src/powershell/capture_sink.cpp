#include "powershell/capture_sink.h"

#include <algorithm>
#include <new>

namespace hwsummary {

bool CaptureSink::grow(std::size_t needed) {
    // By doubling, as the string would, but never past the limit: at the largest (the limit)
    // the text and the copy it grows from hold one and a half times the limit.
    try {
        text_.reserve(std::min(std::max(2 * text_.capacity(), needed), limit_));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

CaptureSink::Outcome CaptureSink::keep(std::string_view bytes) {
    const std::size_t used = text_.size();
    if (bytes.size() > limit_ - std::min(used, limit_)) {
        if (pastLimit_ == PastLimit::fails) {
            return Outcome::tooLarge;
        }
        bytes = bytes.substr(0, limit_ - std::min(used, limit_));
    }
    if (spare() < bytes.size() && !grow(used + bytes.size())) {
        return Outcome::noMemory;
    }
    text_.append(bytes);
    return Outcome::kept;
}

std::span<char> CaptureSink::room(std::size_t want) {
    const std::size_t used = text_.size();
    const std::size_t allowed =
        limit_ - std::min(used, limit_) + (pastLimit_ == PastLimit::fails ? 1 : 0);
    const std::size_t asked = std::min({spare(), want, allowed});
    // Within the capacity, so the resize cannot throw.
    text_.resize(used + asked);
    roomStart_ = used;
    return {text_.data() + used, asked};
}

CaptureSink::Outcome CaptureSink::filled(std::size_t got) {
    text_.resize(roomStart_ + std::min(got, text_.size() - roomStart_));
    return text_.size() > limit_ ? Outcome::tooLarge : Outcome::kept;
}

} // namespace hwsummary
