// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "console/visible_controls.h"

#include "text/text.h"

namespace hwsummary {

namespace {

// The letter of the C escape of a C0 control, or 0 when it has none.
char escapeLetter(unsigned char byte) {
    switch (byte) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return 0;
    }
}

void appendOctal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Escapes whole characters from the start of `body` into `out` until `out` holds `outBytes`
// or more, or `body` is done; gives how many bytes of `body` it took.
std::size_t appendVisible(std::string_view body, InvalidBytes invalid, std::string& out,
                          std::size_t outBytes) {
    const std::size_t size = body.size();
    while (!body.empty() && out.size() < outBytes) {
        const auto byte = static_cast<unsigned char>(body.front());
        if (byte < 0x80) {
            if (byte >= 0x20 && byte != 0x7F) {
                out += body.front();
            } else if (const char letter = escapeLetter(byte)) {
                out += '\\';
                out += letter;
            } else {
                appendOctal(out, byte);
            }
            body.remove_prefix(1);
            continue;
        }
        const Utf8Char c = decodeUtf8(body);
        const std::string_view bytes = body.substr(0, c.length);
        if (c.valid ? c.codePoint <= 0x9F : invalid == InvalidBytes::escaped) {
            // A C1 control (two bytes), or a byte that is not part of valid UTF-8 (one).
            for (const char b : bytes) {
                appendOctal(out, static_cast<unsigned char>(b));
            }
        } else {
            out += bytes;
        }
        body.remove_prefix(c.length);
    }
    return size - body.size();
}

} // namespace

VisiblePieces::VisiblePieces(std::string_view utf8Line, InvalidBytes invalid)
    : body_(utf8Line), invalid_(invalid),
      endsWithNewline_(!utf8Line.empty() && utf8Line.back() == '\n') {
    if (endsWithNewline_) {
        body_.remove_suffix(1);
    }
    done_ = body_.empty() && !endsWithNewline_;
}

bool VisiblePieces::next(std::string& piece, std::size_t pieceBytes) {
    piece.clear();
    if (done_) {
        return false;
    }
    body_.remove_prefix(appendVisible(body_, invalid_, piece, pieceBytes));
    if (body_.empty()) {
        // The "\n" that ends the line is kept as it is.
        if (endsWithNewline_) {
            piece += '\n';
        }
        done_ = true;
    }
    return true;
}

std::string visibleControls(std::string_view utf8Line, InvalidBytes invalid) {
    std::string out;
    std::string piece;
    VisiblePieces pieces(utf8Line, invalid);
    while (pieces.next(piece, std::string::npos)) {
        out += piece;
    }
    return out;
}

} // namespace hwsummary
