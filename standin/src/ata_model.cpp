// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "ata_model.h"

#include <vector>

#include "sources.h"

namespace hwsummary::standin {

namespace {

constexpr std::size_t identifyBytes = 512;
constexpr std::size_t modelFirstWord = 27;
constexpr std::size_t modelWords = 20;
// The ATA Information page: a 4-byte header, SAT's vendor, product and revision, the device
// signature and command code, then the IDENTIFY data.
constexpr std::size_t pageIdentifyOffset = 60;
// A source's text; "" when it cannot be read.
std::string readSource(const SourceFolder& sources, const std::string& path) {
    SourceResult<std::string> text = sources.readText(path);
    return text ? std::move(*text) : std::string();
}

// The model from its 40 characters, each word's high byte first; "" unless printable ASCII.
std::string modelFromCharacters(const std::vector<unsigned char>& characters) {
    std::string model;
    for (const unsigned char c : characters) {
        if (c < 0x20 || c > 0x7E) {
            return "";
        }
        model += static_cast<char>(c);
    }
    return std::string(trimSpace(model));
}

bool parseNumber(std::string_view text, unsigned& value) {
    unsigned long long parsed = 0;
    if (text.empty() || !parseUnsigned(text, parsed) || parsed > 0xFFFF) {
        return false;
    }
    value = static_cast<unsigned>(parsed);
    return true;
}

// The id attributes libata may keep for a SCSI device H:C:T:L under port ataN: devN.T
// without a port multiplier, devN.C.0 for the multiplier's port C.
std::vector<std::string> identifyPaths(const std::string& scsiDevice) {
    const std::size_t last = scsiDevice.rfind('/');
    const std::size_t host = scsiDevice.rfind("/host", last);
    const std::size_t port = scsiDevice.rfind("/ata", host);
    if (last == std::string::npos || host == std::string::npos || port == std::string::npos ||
        scsiDevice.find('/', port + 1) != host) {
        return {};
    }
    const std::string portFolder = scsiDevice.substr(0, host);
    const std::string_view number = std::string_view(portFolder).substr(port + 4);
    unsigned portNumber = 0;
    unsigned address[4] = {};
    std::string_view hctl = std::string_view(scsiDevice).substr(last + 1);
    for (unsigned& part : address) {
        const std::size_t colon = hctl.find(':');
        if (!parseNumber(hctl.substr(0, colon), part)) {
            return {};
        }
        hctl = colon == std::string_view::npos ? std::string_view() : hctl.substr(colon + 1);
    }
    if (!parseNumber(number, portNumber) || address[3] != 0) {
        return {};
    }
    const std::string n(number);
    auto device = [&](const std::string& link, const std::string& name) {
        return portFolder + "/link" + link + "/" + name + "/ata_device/" + name + "/id";
    };
    const std::string channel = std::to_string(address[1]);
    const std::string target = std::to_string(address[2]);
    std::vector<std::string> paths;
    if (address[1] == 0) {
        paths.push_back(device(n, "dev" + n + "." + target));
    }
    if (address[2] == 0) {
        paths.push_back(device(n + "." + channel, "dev" + n + "." + channel + ".0"));
    }
    return paths;
}

} // namespace

std::string modelFromAtaInformationPage(std::string_view page) {
    if (page.size() < pageIdentifyOffset + identifyBytes ||
        static_cast<unsigned char>(page[1]) != 0x89) {
        return "";
    }
    std::vector<unsigned char> characters;
    for (std::size_t word = modelFirstWord; word < modelFirstWord + modelWords; ++word) {
        const std::size_t low = pageIdentifyOffset + 2 * word;
        characters.push_back(static_cast<unsigned char>(page[low + 1]));
        characters.push_back(static_cast<unsigned char>(page[low]));
    }
    return modelFromCharacters(characters);
}

std::string modelFromIdentifyWords(std::string_view text) {
    std::vector<unsigned char> characters;
    std::size_t word = 0;
    std::size_t at = 0;
    while (word < modelFirstWord + modelWords) {
        const std::size_t start = text.find_first_not_of(" \n", at);
        if (start == std::string_view::npos || start + 4 > text.size()) {
            return "";
        }
        unsigned value = 0;
        for (const char c : text.substr(start, 4)) {
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                       : -1;
            if (digit < 0) {
                return "";
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        if (word >= modelFirstWord) {
            characters.push_back(static_cast<unsigned char>(value >> 8));
            characters.push_back(static_cast<unsigned char>(value & 0xFF));
        }
        at = start + 4;
        ++word;
    }
    return modelFromCharacters(characters);
}

std::string fullAtaModel(const SourceFolder& sources, const std::string& scsiDevice,
                         std::string_view shortModel) {
    auto fits = [shortModel](const std::string& model) {
        return !model.empty() && model.compare(0, shortModel.size(), shortModel) == 0;
    };
    std::string model = modelFromAtaInformationPage(readSource(sources, scsiDevice + "/vpd_pg89"));
    if (fits(model)) {
        return model;
    }
    for (const std::string& path : identifyPaths(scsiDevice)) {
        model = modelFromIdentifyWords(readSource(sources, path));
        if (fits(model)) {
            return model;
        }
    }
    return "";
}

} // namespace hwsummary::standin
