// Fuzzes the stand-in's readers of /proc/cpuinfo on arbitrary text: cpuName, which takes
// the text whole, and packageNames, which reads the file a piece at a time and stops early.
// A name is one value of the text, trimmed, or one built from ARM's implementer and part
// numbers. Off x86 (no "vendor_id" anywhere) packageNames reads every block, so each
// package's name must be exactly the distinct cpuName values of its CPUs joined with " + ".
// The packages, and the CPUs left offline, come from the input's last 7 bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cpu_names.h"
#include "processors.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A folder of its own holding proc/cpuinfo, made once per run and removed at its end.
const std::string& root() {
    // Never destroyed: the handler that removes it runs after static destructors.
    static const std::string& folder = *new std::string([] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/cpuinfo_fuzz.XXXXXX";
        check(::mkdtemp(name.data()) != nullptr);
        check(::mkdir((name + "/proc").c_str(), 0700) == 0);
        std::atexit([] {
            ::unlink((root() + "proc/cpuinfo").c_str());
            ::rmdir((root() + "proc").c_str());
            ::rmdir(root().c_str());
        });
        return name + "/";
    }());
    return folder;
}

void writeCpuinfo(std::string_view text) {
    const int fd = ::open((root() + "proc/cpuinfo").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    check(fd >= 0);
    check(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    ::close(fd);
}

void checkName(const std::string& name, std::string_view text) {
    check(name.find('\n') == std::string::npos);
    check(name.empty() || (!space(name.front()) && !space(name.back())));
    const bool built = name.starts_with("CPU implementer 0x") ||
                       name.find(" part 0x") != name.npos || name.starts_with("ARM Cortex-") ||
                       name.starts_with("ARM Neoverse-");
    check(built || text.find(name) != std::string_view::npos);
}

// Up to 16 CPUs, some offline, in up to 4 packages in the order of their lowest CPU.
std::vector<hwsummary::standin::PackageCpus> packagesOf(FuzzedDataProvider& input) {
    const unsigned count = input.ConsumeIntegralInRange<unsigned>(1, 16);
    const auto offline = input.ConsumeIntegral<std::uint16_t>();
    const auto place = input.ConsumeIntegral<std::uint32_t>();
    std::vector<hwsummary::standin::PackageCpus> packages(4);
    for (unsigned cpu = 0; cpu < count; ++cpu) {
        if ((offline >> cpu & 1) == 0 || cpu == 0) {
            packages[place >> (2 * cpu) & 3].cpus.push_back(cpu);
        }
    }
    std::erase_if(packages, [](const auto& p) { return p.cpus.empty(); });
    std::sort(packages.begin(), packages.end(),
              [](const auto& a, const auto& b) { return a.cpus.front() < b.cpus.front(); });
    return packages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace standin = hwsummary::standin;
    FuzzedDataProvider input(data, size);
    const std::vector<standin::PackageCpus> packages = packagesOf(input);
    const std::string text = input.ConsumeRemainingBytesAsString();

    writeCpuinfo(text);
    const std::vector<std::string> names = standin::packageNames(root(), packages);
    check(names.size() == packages.size());
    const bool x86 = text.find("vendor_id") != std::string::npos;
    for (std::size_t p = 0; p < packages.size(); ++p) {
        check(names[p].find('\n') == std::string::npos);
        std::string joined;
        std::set<std::string> seen;
        for (const unsigned cpu : packages[p].cpus) {
            const std::string name = standin::cpuName(text, cpu);
            checkName(name, text);
            if (!name.empty() && seen.insert(name).second) {
                joined += joined.empty() ? name : " + " + name;
            }
        }
        check(x86 || names[p] == joined);
    }
    return 0;
}
