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

} // namespace

std::string visibleControls(std::string_view utf8Line, InvalidBytes invalid) {
    const bool endsWithNewline = !utf8Line.empty() && utf8Line.back() == '\n';
    std::string_view body = utf8Line.substr(0, utf8Line.size() - (endsWithNewline ? 1 : 0));
    std::string out;
    out.reserve(utf8Line.size());
    while (!body.empty()) {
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
    if (endsWithNewline) {
        out += '\n';
    }
    return out;
}

} // namespace hwsummary
