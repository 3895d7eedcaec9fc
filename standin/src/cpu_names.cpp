#include "cpu_names.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_set>

#include "arm_cores.h"
#include "source_folder.h"
#include "sources.h"

namespace hwsummary::standin {

namespace {

// What a key of /proc/cpuinfo tells of a CPU's name.
enum class KeyRole {
    model,       // the whole name
    implementer, // ARM's implementer, part and variant numbers, named by the ARM tables
    part,
    variant,
    lastResort, // the models of other architectures, then the instruction set and the vendor
    x86Vendor,  // a last resort too; with a model name in the first block, the file is x86's
};

struct NameKey {
    std::string_view text;
    KeyRole role;
};

// The keys a name is made of; the last resorts are tried in this order: the models of
// LoongArch ("Model Name"), MIPS ("cpu model"), PowerPC and SPARC ("cpu") and RISC-V
// ("uarch"), older ARM kernels' own line ("Processor"), then the instruction set and the
// vendor.
constexpr NameKey nameKeys[] = {
    {"model name", KeyRole::model},      {"CPU implementer", KeyRole::implementer},
    {"CPU part", KeyRole::part},         {"CPU variant", KeyRole::variant},
    {"Model Name", KeyRole::lastResort}, {"cpu model", KeyRole::lastResort},
    {"cpu", KeyRole::lastResort},        {"uarch", KeyRole::lastResort},
    {"Processor", KeyRole::lastResort},  {"isa", KeyRole::lastResort},
    {"vendor_id", KeyRole::x86Vendor},   {"vendor", KeyRole::lastResort}};
constexpr std::size_t keyCount = std::size(nameKeys);

// The row of the first key with that role.
constexpr std::size_t keyOf(KeyRole role) {
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (nameKeys[i].role == role) {
            return i;
        }
    }
    return keyCount;
}

// The name keys of one block of "key : value" lines: the first value of each.
struct NameFields {
    std::array<std::string, keyCount> values{};
    std::array<bool, keyCount> seen{};

    void add(std::string_view key, std::string_view value) {
        for (std::size_t i = 0; i < keyCount; ++i) {
            if (key == nameKeys[i].text) {
                if (!seen[i]) {
                    seen[i] = true;
                    values[i] = value;
                }
                return;
            }
        }
    }
    void addAll(const NameFields& other) {
        for (std::size_t i = 0; i < keyCount; ++i) {
            if (other.seen[i] && !seen[i]) {
                seen[i] = true;
                values[i] = other.values[i];
            }
        }
    }
    bool has(KeyRole role) const { return seen[keyOf(role)]; }
    const std::string* find(std::size_t key) const {
        return values[key].empty() ? nullptr : &values[key];
    }
};

// Splits /proc/cpuinfo into blocks as the kernel writes it: a "processor : N" line starts
// the block of CPU N, a blank line ends it, and lines outside any numbered block are shared
// by all (older ARM kernels put the model and the board there).
class BlockParser {
public:
    // From now on, keeps the fields of CPU N's block only where wanted[N] (nullptr: all).
    void keepOnly(const std::vector<bool>* wanted) { wanted_ = wanted; }

    // Takes one line; true when it finished a numbered block, then in number() and fields().
    bool line(std::string_view text) {
        text = trimSpace(text);
        if (text.empty()) {
            return close();
        }
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos || (skipping_ && text.front() != 'p')) {
            return false;
        }
        const std::string_view key = trimSpace(text.substr(0, colon));
        const std::string_view value = trimSpace(text.substr(colon + 1));
        unsigned long long number = 0;
        if (key == "processor" && parseUnsigned(value, number)) {
            const bool finished = close();
            numbered_ = true;
            // A number no kernel gives names no online CPU.
            number_ = static_cast<unsigned>(std::min<unsigned long long>(number, maxCpuCount));
            skipping_ = wanted_ != nullptr && !(number_ < wanted_->size() && (*wanted_)[number_]);
            return finished;
        }
        if (!skipping_) {
            open_.add(key, value);
        }
        return false;
    }
    // Ends the input; true when that finished a numbered block.
    bool finish() { return close(); }
    unsigned number() const { return doneNumber_; }
    NameFields& fields() { return done_; }
    const NameFields& shared() const { return shared_; }

private:
    bool close() {
        const bool numbered = numbered_;
        if (numbered) {
            done_ = std::move(open_);
            doneNumber_ = number_;
        } else {
            shared_.addAll(open_);
        }
        open_ = NameFields{};
        numbered_ = false;
        skipping_ = false;
        return numbered;
    }
    NameFields open_, done_, shared_;
    const std::vector<bool>* wanted_ = nullptr;
    bool numbered_ = false;
    bool skipping_ = false;
    unsigned number_ = 0;
    unsigned doneNumber_ = 0;
};

bool parseNumber(const std::string& text, unsigned long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

std::string nameFromFields(const NameFields& cpu, const NameFields& shared) {
    auto get = [&](std::size_t key) -> const std::string* {
        const std::string* value = cpu.find(key);
        return value != nullptr ? value : shared.find(key);
    };
    if (const std::string* model = get(keyOf(KeyRole::model))) {
        return *model;
    }
    const std::string* implementer = get(keyOf(KeyRole::implementer));
    const std::string* part = get(keyOf(KeyRole::part));
    unsigned long implementerNumber = 0;
    unsigned long partNumber = 0;
    if (implementer != nullptr && part != nullptr && parseNumber(*implementer, implementerNumber) &&
        parseNumber(*part, partNumber)) {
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

// The distinct names of each package in the order they are added, joined with " + ".
class PackageNameSets {
public:
    explicit PackageNameSets(std::size_t packages) : joined_(packages), seen_(packages) {}
    void add(std::size_t package, const std::string& name) {
        if (name.empty() || !seen_[package].insert(name).second) {
            return;
        }
        std::string& joined = joined_[package];
        joined += joined.empty() ? "" : " + ";
        joined += name;
    }
    std::vector<std::string> take() { return std::move(joined_); }

private:
    std::vector<std::string> joined_;
    std::vector<std::unordered_set<std::string>> seen_;
};

// Each online CPU's package and its rank among the online CPUs, by CPU number.
class CpuPlaces {
public:
    explicit CpuPlaces(const std::vector<PackageCpus>& packages) {
        for (std::size_t p = 0; p < packages.size(); ++p) {
            for (const unsigned cpu : packages[p].cpus) {
                packageOf_.resize(std::max<std::size_t>(packageOf_.size(), cpu + 1), -1);
                packageOf_[cpu] = static_cast<int>(p);
            }
        }
        unsigned rank = 0;
        for (const int package : packageOf_) {
            rank_.push_back(rank);
            rank += package >= 0 ? 1 : 0;
        }
        rank_.push_back(rank);
    }
    std::size_t size() const { return packageOf_.size(); }
    int package(unsigned cpu) const { return cpu < packageOf_.size() ? packageOf_[cpu] : -1; }
    // The number of online CPUs below cpu.
    unsigned rank(unsigned cpu) const { return rank_[std::min<std::size_t>(cpu, size())]; }

private:
    std::vector<int> packageOf_;
    std::vector<unsigned> rank_;
};

// Feeds lines to the parser until it finishes a numbered block (true) or the file ends or
// fails (false).
bool nextBlock(SourceLines& reader, BlockParser& parser) {
    std::string_view line;
    while (reader.next(line)) {
        if (parser.line(line)) {
            return true;
        }
    }
    return !reader.failed() && parser.finish();
}

// x86: names each package from the block of its first CPU the file holds, and stops when
// every package has its name, reading about as far as the last one's block. False when the
// file cannot be read.
bool nameFromFirstBlocks(SourceLines& reader, BlockParser& parser,
                         const std::vector<PackageCpus>& packages, const CpuPlaces& places,
                         PackageNameSets& names) {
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
            names.add(static_cast<std::size_t>(package),
                      nameFromFields(parser.fields(), parser.shared()));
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
// after the blocks may name them all (older ARM kernels): reads the whole file. False when it
// cannot be read.
bool nameFromEveryBlock(SourceLines& reader, BlockParser& parser, bool block,
                        const std::vector<PackageCpus>& packages, const CpuPlaces& places,
                        PackageNameSets& names) {
    std::vector<NameFields> perCpu(places.size());
    reader.expect(std::size_t{256} << 10);
    for (; block; block = nextBlock(reader, parser)) {
        if (places.package(parser.number()) >= 0) {
            perCpu[parser.number()] = std::move(parser.fields());
        }
    }
    if (reader.failed()) {
        return false;
    }
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (const unsigned cpu : packages[p].cpus) {
            names.add(p, nameFromFields(perCpu[cpu], parser.shared()));
        }
    }
    return true;
}

} // namespace

std::vector<std::string> packageNames(const SourceFolder& root,
                                      const std::vector<PackageCpus>& packages) {
    const CpuPlaces places(packages);
    PackageNameSets names(packages.size());
    SourceLines reader = root.lines("proc/cpuinfo");
    BlockParser parser;
    const bool block = nextBlock(reader, parser);
    const NameFields& first = parser.fields();
    const bool x86 = block && first.has(KeyRole::x86Vendor) && first.has(KeyRole::model);
    const bool read = x86 ? nameFromFirstBlocks(reader, parser, packages, places, names)
                          : nameFromEveryBlock(reader, parser, block, packages, places, names);
    return read ? names.take() : std::vector<std::string>(packages.size());
}

std::string cpuName(std::string_view cpuinfo, unsigned cpu) {
    BlockParser parser;
    NameFields block;
    auto take = [&] {
        if (parser.number() == cpu) {
            block = std::move(parser.fields());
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
    return nameFromFields(block, parser.shared());
}

} // namespace hwsummary::standin
