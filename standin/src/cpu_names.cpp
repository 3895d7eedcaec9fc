// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "cpu_names.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "arm_cores.h"
#include "cpuinfo_blocks.h"
#include "source_folder.h"

namespace hwsummary::standin {

namespace {

bool parseNumber(const std::string& text, unsigned long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

// True for the text a kernel writes as the model of every ARM core alike: the architecture,
// not the core ("ARMv7 Processor rev 5 (v7l)" of 32-bit kernels, "ARMv6-compatible processor
// rev 7 (v6l)", "AArch64 Processor rev 4 (aarch64)" of vendor arm64 kernels, "ARMv8 Processor
// rev 1 (v8l)" of arm64 kernels to 32-bit programs). Real core names ("ARM926EJ-S rev 5
// (v5l)", "Feroceon 88FR131 rev 1 (v5l)") start with neither "ARMv" nor "AArch64".
bool kernelsGenericArmModel(std::string_view model) {
    if (const std::size_t rev = model.rfind(" rev "); rev != std::string_view::npos) {
        model = model.substr(0, rev);
    }
    return (model.starts_with("ARMv") || model.starts_with("AArch64")) &&
           (model.ends_with(" Processor") || model.ends_with(" processor") ||
            model.ends_with("-compatible processor"));
}

// The name of a CPU from its block and the shared lines; arm is set where the name keys give
// ARM's implementer and part numbers.
std::string nameFromFields(const NameFields& cpu, const NameFields& shared, bool& arm) {
    auto get = [&](std::size_t key) -> const std::string* {
        const std::string* value = cpu.find(key);
        return value != nullptr ? value : shared.find(key);
    };
    const std::string* model = get(keyOf(KeyRole::model));
    const std::string* implementer = get(keyOf(KeyRole::implementer));
    const std::string* part = get(keyOf(KeyRole::part));
    unsigned long implementerNumber = 0;
    unsigned long partNumber = 0;
    arm = implementer != nullptr && part != nullptr &&
          parseNumber(*implementer, implementerNumber) && parseNumber(*part, partNumber);
    // On ARM the model name is kept where it names the chip, not where it is the kernel's text
    // for every core.
    if (model != nullptr && !(arm && kernelsGenericArmModel(*model))) {
        return *model;
    }
    if (arm) {
        const std::string* variant = get(keyOf(KeyRole::variant));
        unsigned long variantNumber = 0;
        const bool hasVariant =
            variant != nullptr && parseNumber(*variant, variantNumber) && variantNumber <= 0xf;
        return armCpuName(implementerNumber, partNumber,
                          hasVariant ? static_cast<int>(variantNumber) : anyVariant);
    }
    for (std::size_t key = 0; key < keyCount; ++key) {
        const KeyRole role = nameKeys[key].role;
        if (role != KeyRole::lastResort && role != KeyRole::x86Vendor) {
            continue;
        }
        if (const std::string* value = get(key)) {
            return *value;
        }
    }
    return "";
}

// The distinct names of a file, each kept once, and the names of each package as ids into them.
class NameTable {
public:
    explicit NameTable(std::size_t packages)
        : result_{{}, std::vector<std::vector<std::size_t>>(packages), false} {}
    // The id of a name, or noName for "".
    std::size_t intern(std::string name) {
        if (name.empty()) {
            return noName;
        }
        const auto [it, added] = ids_.emplace(std::move(name), result_.names.size());
        if (added) {
            result_.names.push_back(it->first);
        }
        return it->second;
    }
    void add(std::size_t package, std::size_t id) {
        std::vector<std::size_t>& ids = result_.ofPackage[package];
        if (id != noName && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    void markArm(bool arm) { result_.arm = result_.arm || arm; }
    PackageNames take() { return std::move(result_); }

    static constexpr std::size_t noName = static_cast<std::size_t>(-1);

private:
    PackageNames result_;
    std::unordered_map<std::string, std::size_t> ids_;
};

// x86: names each package from the block of its first CPU the file holds, and stops when
// every package has its name, reading about as far as the last one's block. False when the
// file cannot be read.
bool nameFromFirstBlocks(SourceLines& reader, BlockParser& parser,
                         const std::vector<PackageCpus>& packages, const CpuPlaces& places,
                         NameTable& names) {
    std::vector<bool> named(packages.size());
    std::size_t unnamed = packages.size();
    std::size_t next = 0; // the first package still unnamed
    std::size_t blocks = 0;
    // The CPUs of the packages still unnamed: the blocks of the others are passed over.
    std::vector<bool> wanted(places.size());
    for (std::size_t cpu = 0; cpu < wanted.size(); ++cpu) {
        wanted[cpu] = places.package(static_cast<unsigned>(cpu)) >= 0;
    }
    parser.keepOnly(&wanted);
    do {
        ++blocks;
        const unsigned cpu = parser.number();
        if (const int package = places.package(cpu); package >= 0 && !named[package]) {
            named[static_cast<std::size_t>(package)] = true;
            bool arm = false;
            names.add(static_cast<std::size_t>(package),
                      names.intern(nameFromFields(parser.fields(), parser.shared(), arm)));
            --unnamed;
            for (const unsigned other : packages[static_cast<std::size_t>(package)].cpus) {
                wanted[other] = false;
            }
        }
        if (unnamed == 0) {
            return true;
        }
        while (named[next]) {
            ++next;
        }
        // The kernel builds as many blocks as a read has room for: ask for about as many as
        // lie before the next package's first CPU.
        const unsigned first = places.rank(packages[next].cpus.front());
        const unsigned ahead = first > places.rank(cpu) ? first - places.rank(cpu) : 1;
        reader.expect(reader.position() / blocks * ahead);
    } while (nextBlock(reader, parser));
    return !reader.failed();
}

// Elsewhere each CPU names itself (the core kinds of one package differ on ARM), and lines
// after the blocks may name them all (older ARM kernels): reads the whole file. Each block is
// named once, and every block without a name key of its own takes the one name of the shared
// lines, so the work grows with the file, not with the file times the CPUs. False when the
// file cannot be read.
bool nameFromEveryBlock(SourceLines& reader, BlockParser& parser, bool block,
                        const std::vector<PackageCpus>& packages, const CpuPlaces& places,
                        NameTable& names) {
    CpuBlocks blocks(places.size());
    reader.expect(std::size_t{256} << 10);
    for (; block; block = nextBlock(reader, parser)) {
        blocks.take(parser, places);
    }
    if (reader.failed()) {
        return false;
    }
    bool arm = false;
    const NameFields noFields;
    const std::size_t sharedName = names.intern(nameFromFields(noFields, parser.shared(), arm));
    names.markArm(arm);
    std::vector<std::size_t> blockName(blocks.size(), NameTable::noName);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (!blocks.block(b).anyName()) {
            blockName[b] = sharedName;
            continue;
        }
        blockName[b] = names.intern(nameFromFields(blocks.block(b), parser.shared(), arm));
        names.markArm(arm);
    }
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (const unsigned cpu : packages[p].cpus) {
            const std::size_t b = blocks.blockOf(cpu);
            names.add(p, b == CpuBlocks::none ? sharedName : blockName[b]);
        }
    }
    return true;
}

} // namespace

PackageNames readPackageNames(const SourceFolder& root, const std::vector<PackageCpus>& packages) {
    const CpuPlaces places(packages);
    NameTable names(packages.size());
    SourceLines reader = root.lines("proc/cpuinfo");
    BlockParser parser;
    const bool block = nextBlock(reader, parser);
    const NameFields& first = parser.fields();
    const bool x86 = block && first.has(KeyRole::x86Vendor) && first.has(KeyRole::model);
    const bool read = x86 ? nameFromFirstBlocks(reader, parser, packages, places, names)
                          : nameFromEveryBlock(reader, parser, block, packages, places, names);
    return read ? names.take()
                : PackageNames{{}, std::vector<std::vector<std::size_t>>(packages.size()), false};
}

std::string joinedNames(const PackageNames& names, const std::vector<std::size_t>& ids) {
    std::string joined;
    for (const std::size_t id : ids) {
        joined += joined.empty() ? "" : " + ";
        joined += names.names[id];
    }
    return joined;
}

std::vector<std::string> packageNames(const SourceFolder& root,
                                      const std::vector<PackageCpus>& packages) {
    const PackageNames names = readPackageNames(root, packages);
    std::vector<std::string> joined;
    joined.reserve(packages.size());
    for (const std::vector<std::size_t>& ids : names.ofPackage) {
        joined.push_back(joinedNames(names, ids));
    }
    return joined;
}

std::string cpuName(std::string_view cpuinfo, unsigned cpu) {
    BlockParser parser;
    NameFields block;
    bool found = false;
    bool pending = false; // cpu's block, or the next one that is not bare, is still to come
    auto take = [&] {
        if (parser.number() == cpu) {
            found = true;
            pending = true;
        }
        if (pending && !parser.bare()) {
            block = std::move(parser.fields());
            pending = false;
        }
    };
    while (!cpuinfo.empty()) {
        const std::size_t end = cpuinfo.find('\n');
        if (parser.line(cpuinfo.substr(0, end))) {
            take();
        }
        cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    }
    if (parser.finish()) {
        take();
    }
    bool arm = false;
    return nameFromFields(found ? block : NameFields{}, parser.shared(), arm);
}

} // namespace hwsummary::standin
