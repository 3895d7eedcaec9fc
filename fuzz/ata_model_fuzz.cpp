// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Fuzzes the stand-in's decoders of an ATA drive's model on arbitrary bytes: the ATA
// Information VPD page and libata's id text. A plain model of the IDENTIFY data gives the
// model the page decoder must find (words 27 to 46, each word's high byte first, printable
// ASCII only, spaces trimmed). The same IDENTIFY words, written as libata writes its id
// attribute ("%04x" each, eight to a line), must give the id decoder the same model; and on
// any text the id decoder gives a model that is printable and trimmed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ata_model.h"
#include "fuzz_model.h"

namespace {

using fuzz_model::check;

constexpr std::size_t identifyOffset = 60; // in the page, after SAT's header fields
constexpr std::size_t pageSize = identifyOffset + 512;

// Printable ASCII, at most the field's 40 characters, no space at either end.
void checkShape(const std::string& model) {
    check(model.size() <= 40);
    for (const char c : model) {
        check(c >= 0x20 && c <= 0x7E);
    }
    check(model.empty() || (model.front() != ' ' && model.back() != ' '));
}

std::uint16_t word(const std::uint8_t* identify, std::size_t n) {
    return static_cast<std::uint16_t>(identify[2 * n] | identify[2 * n + 1] << 8);
}

std::string modelOfWords(const std::uint8_t* identify) {
    std::string field;
    for (std::size_t n = 27; n <= 46; ++n) {
        field += static_cast<char>(word(identify, n) >> 8);
        field += static_cast<char>(word(identify, n) & 0xFF);
    }
    for (const char c : field) {
        if (c < 0x20 || c > 0x7E) {
            return "";
        }
    }
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos
               ? ""
               : field.substr(first, field.find_last_not_of(' ') + 1 - first);
}

std::string idText(const std::uint8_t* identify) {
    std::string text;
    for (std::size_t n = 0; n < 256; ++n) {
        char part[8];
        std::snprintf(part, sizeof part, "%04x%c", word(identify, n), (n + 1) % 8 ? ' ' : '\n');
        text += part;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace standin = hwsummary::standin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string fromPage = standin::modelFromAtaInformationPage(bytes);
    checkShape(fromPage);
    if (size >= pageSize && data[1] == 0x89) {
        const std::string expected = modelOfWords(data + identifyOffset);
        check(fromPage == expected);
        check(standin::modelFromIdentifyWords(idText(data + identifyOffset)) == expected);
    } else {
        check(fromPage.empty());
    }

    checkShape(standin::modelFromIdentifyWords(bytes));
    return 0;
}
