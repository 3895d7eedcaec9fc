// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "listing_gen.h"

#include <cstdio>

namespace hwsummary::bench {

std::string memoryListing(std::size_t bytes) {
    static const char* const speeds[] = {"2133", "2400", "2667", "3200"};
    static const char* const types[] = {"24", "26", "0", "21"};
    std::string listing;
    listing.reserve(bytes + 1024);
    listing += "\r\n";
    for (unsigned i = 0; listing.size() < bytes; ++i) {
        char record[1024];
        const int length = std::snprintf(record, sizeof record,
                                         "__GENUS          : 2\r\n"
                                         "__CLASS          : Win32_PhysicalMemory\r\n"
                                         "__SUPERCLASS     : \r\n"
                                         "__DYNASTY        : \r\n"
                                         "__RELPATH        : \r\n"
                                         "__PROPERTY_COUNT : 3\r\n"
                                         "__DERIVATION     : {}\r\n"
                                         "__SERVER         : \r\n"
                                         "__NAMESPACE      : \r\n"
                                         "__PATH           : \r\n"
                                         "Capacity         : %llu\r\n"
                                         "MemoryType       : %s\r\n"
                                         "Speed            : %s\r\n"
                                         "PSComputerName   : \r\n"
                                         "\r\n",
                                         (1ULL << (30 + i % 4)), types[i % 4], speeds[i % 4]);
        listing.append(record, static_cast<std::size_t>(length));
    }
    listing.resize(bytes);
    return listing;
}

} // namespace hwsummary::bench
