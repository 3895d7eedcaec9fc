// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The fold of packages into chips: the firmware's sockets, and NUMA nodes where it tells none.
#include "cpu_chips.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "sources.h"

namespace hwsummary::standin {

namespace {

// The packages as sets that merge into chips (a union-find): each package starts as a chip of
// its own, or all as one.
class ChipSets {
public:
    ChipSets(std::size_t packages, bool apart) : parentOf_(packages, 0) {
        for (std::size_t p = 0; p < packages; ++p) {
            parentOf_[p] = apart ? p : 0;
        }
    }
    // The package that stands for the chip of package p.
    std::size_t find(std::size_t p) {
        while (parentOf_[p] != p) {
            parentOf_[p] = parentOf_[parentOf_[p]];
            p = parentOf_[p];
        }
        return p;
    }
    void join(std::size_t a, std::size_t b) { parentOf_[find(b)] = find(a); }
    void joinAll() { std::fill(parentOf_.begin(), parentOf_.end(), 0); }
    // The packages of each chip, in the order of their lowest package.
    std::vector<std::vector<std::size_t>> chips() {
        std::vector<std::vector<std::size_t>> chips;
        std::vector<std::size_t> chipIndex(parentOf_.size(), static_cast<std::size_t>(-1));
        for (std::size_t p = 0; p < parentOf_.size(); ++p) {
            std::size_t& index = chipIndex[find(p)];
            if (index == static_cast<std::size_t>(-1)) {
                index = chips.size();
                chips.emplace_back();
            }
            chips[index].push_back(p);
        }
        return chips;
    }

private:
    std::vector<std::size_t> parentOf_;
};

// Each CPU's package by CPU number, or -1.
std::vector<int> packagesByCpu(const std::vector<PackageCpus>& packages) {
    std::vector<int> packageOf(maxCpuCount, -1);
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (const unsigned cpu : packages[p].cpus) {
            packageOf[cpu] = static_cast<int>(p);
        }
    }
    return packageOf;
}

// A socket has memory of its own: joins the packages with CPUs of one NUMA node into one chip.
// False when no node the kernel gives holds a CPU of any package.
bool joinByNumaNode(const SourceFolder& root, const std::vector<PackageCpus>& packages,
                    ChipSets& sets) {
    const std::vector<int> packageOf = packagesByCpu(packages);
    const SourceFolder nodes(root, "sys/devices/system/node/");
    bool placed = false;
    const SourceResult<std::vector<std::string>> names = nodes.list();
    for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        unsigned long long number = 0;
        std::vector<unsigned> cpus;
        if (!name.starts_with("node") || !parseUnsigned(std::string_view(name).substr(4), number) ||
            !readCpuList(nodes, name + "/cpulist", cpus)) {
            continue;
        }
        int first = -1;
        for (const unsigned cpu : cpus) {
            const int p = packageOf[cpu];
            if (p < 0) {
                continue;
            }
            placed = true;
            if (first < 0) {
                first = p;
            } else {
                sets.join(static_cast<std::size_t>(first), static_cast<std::size_t>(p));
            }
        }
    }
    return placed;
}

} // namespace

bool firmwareHasNoPackages(const SourceFolder& root) {
    // The device tree's nodes are folders under sys/firmware/devicetree/base and the ACPI
    // tables files under sys/firmware/acpi/tables, both listed for every user (the tables
    // themselves are root's). The cpu-map binding groups cores in clusters, and clusters in
    // socketN nodes where there is more than one package.
    const std::string cpuMap = "sys/firmware/devicetree/base/cpus/cpu-map/";
    return root.exists(cpuMap) && !root.exists(cpuMap + "socket1") &&
           !root.exists("sys/firmware/acpi/tables/PPTT");
}

bool firmwareNamesSockets(const SourceFolder& root) {
    const std::string cpuMap = "sys/firmware/devicetree/base/cpus/cpu-map/";
    return root.exists(cpuMap + "socket1") || root.exists("sys/firmware/acpi/tables/PPTT");
}

std::vector<std::vector<std::size_t>> chipsOfPackages(const SourceFolder& root,
                                                      const std::vector<PackageCpus>& packages,
                                                      bool sameKinds) {
    ChipSets sets(packages.size(), sameKinds);
    // Where the kernel gives no node holding any of them, all packages are one chip.
    if (sameKinds && !joinByNumaNode(root, packages, sets)) {
        sets.joinAll();
    }
    return sets.chips();
}

} // namespace hwsummary::standin
