// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// hwsummary_listing_gen BYTES: writes a generated memory listing of about BYTES to standard
// output.
#include <cstdio>
#include <cstdlib>

#include "listing_gen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hwsummary_listing_gen BYTES\n", stderr);
        return 2;
    }
    const std::string listing =
        hwsummary::bench::memoryListing(std::strtoull(argv[1], nullptr, 10));
    return std::fwrite(listing.data(), 1, listing.size(), stdout) == listing.size() ? 0 : 1;
}
