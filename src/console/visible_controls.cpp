#include "console/visible_controls.h"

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

bool isC1Lead(std::string_view text, std::size_t at) {
    // U+0080..U+009F are the two bytes C2 80..C2 9F.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

} // namespace

std::string visibleControls(std::string_view utf8Line) {
    const bool endsWithNewline = !utf8Line.empty() && utf8Line.back() == '\n';
    const std::string_view body = utf8Line.substr(0, utf8Line.size() - (endsWithNewline ? 1 : 0));
    std::string out;
    out.reserve(utf8Line.size());
    for (std::size_t at = 0; at < body.size(); ++at) {
        const auto byte = static_cast<unsigned char>(body[at]);
        if (isC1Lead(body, at)) {
            appendOctal(out, byte);
            appendOctal(out, static_cast<unsigned char>(body[++at]));
        } else if (byte < 0x20 || byte == 0x7F) {
            if (const char letter = escapeLetter(byte)) {
                out += '\\';
                out += letter;
            } else {
                appendOctal(out, byte);
            }
        } else {
            out += body[at];
        }
    }
    if (endsWithNewline) {
        out += '\n';
    }
    return out;
}

} // namespace hwsummary
