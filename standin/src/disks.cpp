// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "disks.h"

#include <algorithm>
#include <string_view>

#include "block_facts.h"
#include "disk_rules.h"
#include "listing.h"

namespace hwsummary::standin {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = isDigit(a[i]);
        if (digits != isDigit(b[j])) {
            return digits;
        }
        std::size_t iEnd = i;
        std::size_t jEnd = j;
        while (iEnd < a.size() && isDigit(a[iEnd]) == digits) {
            ++iEnd;
        }
        while (jEnd < b.size() && isDigit(b[jEnd]) == digits) {
            ++jEnd;
        }
        std::string_view x(a.data() + i, iEnd - i);
        std::string_view y(b.data() + j, jEnd - j);
        if (digits) {
            x = x.substr(std::min(x.find_first_not_of('0'), x.size() - 1));
            y = y.substr(std::min(y.find_first_not_of('0'), y.size() - 1));
        }
        // Numbers by value; letter runs by their first letter, then by length (so that
        // sdz comes before sdaa but nvme before sda), then as text.
        if (!digits && x.front() != y.front()) {
            return x.front() < y.front();
        }
        if (x.size() != y.size()) {
            return x.size() < y.size();
        }
        if (x != y) {
            return x < y;
        }
        i = iEnd;
        j = jEnd;
    }
    return a.size() - i < b.size() - j;
}

Result<std::vector<PhysicalDisk>> readDisks(const SourceFolder& root) {
    SourceResult<std::vector<std::string>> names = SourceFolder(root, "sys/block").list();
    if (!names) {
        return fail("cannot read the block devices in " + root.path() +
                    "sys/block: " + names.error().text());
    }
    std::sort(names->begin(), names->end(), naturalLess);
    std::vector<PhysicalDisk> disks;
    for (const std::string& name : *names) {
        if (std::optional<PhysicalDisk> disk = physicalDisk(readBlockFacts(root, name))) {
            disks.push_back(std::move(*disk));
        }
    }
    return disks;
}

std::string diskListing(const std::vector<PhysicalDisk>& disks) {
    std::vector<ListObject> objects;
    objects.reserve(disks.size());
    for (const PhysicalDisk& disk : disks) {
        objects.push_back({{"MediaType", disk.mediaType},
                           {"FriendlyName", disk.friendlyName},
                           {"Size", std::to_string(disk.size)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
