#include "processors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "sources.h"

namespace hwsummary::standin {

namespace {

struct Fields {
    std::map<std::string, std::string, std::less<>> values;
    const std::string* find(std::string_view key) const {
        const auto it = values.find(key);
        return (it == values.end() || it->second.empty()) ? nullptr : &it->second;
    }
};

// /proc/cpuinfo as blocks of "key : value" lines: the block of each "processor" number,
// and the lines outside any such block (older ARM kernels put the model and the board
// there).
struct CpuInfo {
    std::map<unsigned, Fields> perCpu;
    Fields shared;
};

CpuInfo parseCpuInfo(std::string_view text) {
    CpuInfo info;
    Fields block;
    bool haveNumber = false;
    unsigned number = 0;
    auto finishBlock = [&] {
        if (haveNumber) {
            info.perCpu[number] = std::move(block);
        } else {
            for (auto& [key, value] : block.values) {
                info.shared.values.emplace(key, value);
            }
        }
        block = Fields{};
        haveNumber = false;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (trimSpace(line).empty()) {
            finishBlock();
            continue;
        }
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string key(trimSpace(line.substr(0, colon)));
        const std::string value(trimSpace(line.substr(colon + 1)));
        unsigned long long n = 0;
        if (key == "processor" && parseUnsigned(value, n)) {
            finishBlock();
            haveNumber = true;
            number = static_cast<unsigned>(n);
        } else {
            block.values.emplace(key, value);
        }
    }
    finishBlock();
    return info;
}

bool parseNumber(const std::string& text, unsigned long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

std::string hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string nameFromFields(const Fields& cpu, const Fields& shared) {
    auto get = [&](std::string_view key) -> const std::string* {
        const std::string* value = cpu.find(key);
        return value != nullptr ? value : shared.find(key);
    };
    if (const std::string* model = get("model name")) {
        return *model;
    }
    const std::string* implementer = get("CPU implementer");
    const std::string* part = get("CPU part");
    unsigned long implementerNumber = 0;
    unsigned long partNumber = 0;
    if (implementer != nullptr && part != nullptr && parseNumber(*implementer, implementerNumber) &&
        parseNumber(*part, partNumber)) {
        return armCpuName(implementerNumber, partNumber);
    }
    // What other architectures call their model: LoongArch, MIPS, PowerPC and SPARC, RISC-V,
    // then older ARM kernels' own line, the instruction set and the bare vendor as the last
    // resorts.
    for (const std::string_view key :
         {"Model Name", "cpu model", "cpu", "uarch", "Processor", "isa", "vendor_id", "vendor"}) {
        if (const std::string* value = get(key)) {
            return *value;
        }
    }
    return "";
}

// Joins the distinct names of one package's CPUs (the core kinds of a big.LITTLE package).
std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += " + ";
        }
        joined += name;
    }
    return joined;
}

} // namespace

bool parseCpuList(std::string_view text, std::vector<unsigned>& cpus) {
    cpus.clear();
    text = trimSpace(text);
    if (text.empty()) {
        return true;
    }
    std::set<unsigned> seen;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        unsigned long long first = 0;
        unsigned long long last = 0;
        if (!parseUnsigned(item.substr(0, dash), first)) {
            return false;
        }
        last = first;
        if (dash != std::string_view::npos && !parseUnsigned(item.substr(dash + 1), last)) {
            return false;
        }
        // A kernel never names more CPUs than this; a larger range is a damaged file.
        constexpr unsigned long long maxCpus = 1u << 16;
        if (last < first || last >= maxCpus) {
            return false;
        }
        for (unsigned long long cpu = first; cpu <= last; ++cpu) {
            seen.insert(static_cast<unsigned>(cpu));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    cpus.assign(seen.begin(), seen.end());
    return true;
}

std::string armCpuName(unsigned long implementer, unsigned long part) {
    struct Named {
        unsigned long number;
        const char* name;
    };
    static constexpr std::array<Named, 16> implementers{{
        {0x41, "ARM"},
        {0x42, "Broadcom"},
        {0x43, "Cavium"},
        {0x46, "Fujitsu"},
        {0x48, "HiSilicon"},
        {0x4e, "NVIDIA"},
        {0x50, "APM"},
        {0x51, "Qualcomm"},
        {0x53, "Samsung"},
        {0x56, "Marvell"},
        {0x61, "Apple"},
        {0x66, "Faraday"},
        {0x69, "Intel"},
        {0x6d, "Microsoft"},
        {0x70, "Phytium"},
        {0xc0, "Ampere"},
    }};
    // The cores of ARM's own designs, which most ARM machines are built from.
    static constexpr std::array<Named, 40> armParts{{
        {0xc05, "Cortex-A5"},   {0xc07, "Cortex-A7"},   {0xc08, "Cortex-A8"},
        {0xc09, "Cortex-A9"},   {0xc0d, "Cortex-A12"},  {0xc0e, "Cortex-A17"},
        {0xc0f, "Cortex-A15"},  {0xd01, "Cortex-A32"},  {0xd02, "Cortex-A34"},
        {0xd03, "Cortex-A53"},  {0xd04, "Cortex-A35"},  {0xd05, "Cortex-A55"},
        {0xd06, "Cortex-A65"},  {0xd07, "Cortex-A57"},  {0xd08, "Cortex-A72"},
        {0xd09, "Cortex-A73"},  {0xd0a, "Cortex-A75"},  {0xd0b, "Cortex-A76"},
        {0xd0c, "Neoverse-N1"}, {0xd0d, "Cortex-A77"},  {0xd0e, "Cortex-A76AE"},
        {0xd40, "Neoverse-V1"}, {0xd41, "Cortex-A78"},  {0xd42, "Cortex-A78AE"},
        {0xd44, "Cortex-X1"},   {0xd46, "Cortex-A510"}, {0xd47, "Cortex-A710"},
        {0xd48, "Cortex-X2"},   {0xd49, "Neoverse-N2"}, {0xd4a, "Neoverse-E1"},
        {0xd4b, "Cortex-A78C"}, {0xd4d, "Cortex-A715"}, {0xd4e, "Cortex-X3"},
        {0xd4f, "Neoverse-V2"}, {0xd80, "Cortex-A520"}, {0xd81, "Cortex-A720"},
        {0xd82, "Cortex-X4"},   {0xd84, "Neoverse-V3"}, {0xd85, "Cortex-X925"},
        {0xd87, "Cortex-A725"},
    }};
    const char* vendor = nullptr;
    for (const Named& named : implementers) {
        if (named.number == implementer) {
            vendor = named.name;
        }
    }
    if (vendor == nullptr) {
        return "CPU implementer " + hex(implementer) + " part " + hex(part);
    }
    if (implementer == 0x41) {
        for (const Named& named : armParts) {
            if (named.number == part) {
                return std::string(vendor) + " " + named.name;
            }
        }
    }
    return std::string(vendor) + " part " + hex(part);
}

std::string cpuName(std::string_view cpuinfo, unsigned cpu) {
    const CpuInfo info = parseCpuInfo(cpuinfo);
    const auto it = info.perCpu.find(cpu);
    return nameFromFields(it != info.perCpu.end() ? it->second : Fields{}, info.shared);
}

ProcessorsResult readProcessors(const std::string& root) {
    ProcessorsResult result;
    const std::string cpuFolder = root + "sys/devices/system/cpu/";

    std::vector<unsigned> online;
    const FileText onlineFile = readFileText(cpuFolder + "online");
    if (onlineFile.error == 0) {
        if (!parseCpuList(onlineFile.text, online)) {
            result.error = "cannot read the online CPUs: malformed " + cpuFolder + "online";
            return result;
        }
    } else {
        // Without the list (very old or stripped-down kernels) every CPU folder counts.
        const FolderNames folder = listFolder(cpuFolder);
        if (folder.error != 0) {
            result.error = "cannot read the CPUs in " + cpuFolder;
            return result;
        }
        for (const std::string& name : folder.names) {
            unsigned long long n = 0;
            if (name.rfind("cpu", 0) == 0 && parseUnsigned(std::string_view(name).substr(3), n)) {
                online.push_back(static_cast<unsigned>(n));
            }
        }
        std::sort(online.begin(), online.end());
    }
    if (online.empty()) {
        result.error = "no online CPU found in " + cpuFolder;
        return result;
    }

    const CpuInfo info = parseCpuInfo(readFileText(root + "proc/cpuinfo").text);

    struct Package {
        Processor processor;
        std::set<std::string> cores;
        std::vector<std::string> names;
    };
    std::vector<Package> packages;
    std::map<std::string, std::size_t> packageIndex;
    // The package and core of CPUs already met as the thread siblings of another: a core's
    // threads share both, which saves reading their files again.
    std::map<unsigned, std::pair<std::string, std::string>> siblings;
    for (const unsigned cpu : online) {
        std::string package;
        std::string core;
        if (const auto known = siblings.find(cpu); known != siblings.end()) {
            package = known->second.first;
            core = known->second.second;
        } else {
            const std::string topology = cpuFolder + "cpu" + std::to_string(cpu) + "/topology/";
            // The package: its number where the kernel knows it, else its CPU set, else one
            // package for all.
            package = readAttribute(topology + "physical_package_id");
            if (package.empty() || package[0] == '-') {
                package = readAttribute(topology + "package_cpus_list");
            }
            if (package.empty()) {
                package = readAttribute(topology + "core_siblings_list");
            }
            // The core: the set of CPUs sharing it, which is unique across the machine (core
            // numbers repeat between packages and, on some machines, within one).
            core = readAttribute(topology + "core_cpus_list");
            if (core.empty()) {
                core = readAttribute(topology + "thread_siblings_list");
            }
            std::vector<unsigned> threads;
            if (!core.empty() && parseCpuList(core, threads)) {
                for (const unsigned thread : threads) {
                    if (thread > cpu) {
                        siblings.emplace(thread, std::make_pair(package, core));
                    }
                }
            }
            if (core.empty()) {
                const std::string id = readAttribute(topology + "core_id");
                core = id.empty() ? "cpu" + std::to_string(cpu) : "id " + id;
            }
        }

        const auto [it, added] = packageIndex.emplace(package, packages.size());
        if (added) {
            packages.emplace_back();
        }
        Package& entry = packages[it->second];
        entry.processor.cpus.push_back(cpu);
        entry.cores.insert(core);
        const auto block = info.perCpu.find(cpu);
        std::string name =
            nameFromFields(block != info.perCpu.end() ? block->second : Fields{}, info.shared);
        if (std::find(entry.names.begin(), entry.names.end(), name) == entry.names.end()) {
            entry.names.push_back(std::move(name));
        }
    }
    for (Package& package : packages) {
        package.processor.cores = static_cast<unsigned>(package.cores.size());
        package.processor.logical = static_cast<unsigned>(package.processor.cpus.size());
        package.processor.name = joinNames(package.names);
        result.processors.push_back(std::move(package.processor));
    }
    return result;
}

std::string processorListing(const std::vector<Processor>& processors) {
    std::vector<ListObject> objects;
    for (const Processor& processor : processors) {
        objects.push_back({{"Name", processor.name},
                           {"NumberOfCores", std::to_string(processor.cores)},
                           {"NumberOfLogicalProcessors", std::to_string(processor.logical)}});
    }
    return formatList(objects);
}

} // namespace hwsummary::standin
