// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Decoding UTF-8 from a stream read one byte at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace hwsummary {

// Takes one character at a time from a byte stream, reading only the bytes of that character.
// A byte that does not begin a valid sequence comes back as its own value; when the byte after
// a lead byte turns out not to continue it, that byte is kept and starts the next character.
class Utf8StreamDecoder {
public:
    // readByte() gives the next byte (0 to 255), or -1 at end of input or on an error. Returns
    // the next code point, or -1 at end of input.
    template <class ReadByte> long next(ReadByte&& readByte) {
        int first = pending_;
        pending_ = -1;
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
            const int following = readByte();
            if (following < 0) {
                return first;
            }
            bytes[i] = static_cast<char>(following);
            if ((following & 0xC0) != 0x80) {
                pending_ = following;
                return first;
            }
        }
        const Utf8Char c = decodeUtf8(std::string_view(bytes, length));
        return c.valid ? static_cast<long>(c.codePoint) : first;
    }

private:
    int pending_ = -1;
};

} // namespace hwsummary
