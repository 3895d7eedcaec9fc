// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The stand-in on this machine itself, against what lscpu and lsblk say.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "answer.h"
#include "disks.h"
#include "powershell/commands.h"

namespace hwsummary::standin {
namespace {

// Looks for the program as a shell would, folder by folder, and asks whether the file may be
// executed. Without PATH the stream is empty and the answer is false, which makes the tests skip.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry would turn into "/lscpu" once the slash is added, a file in the root
        // folder that PATH never named.
        if (folder.empty()) {
            continue;
        }
        folder += '/';
        folder += program;
        if (::access(folder.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    // LC_ALL=C keeps labels such as "Socket(s)" in the form the tests look up. The prefix and the
    // redirection are pasted around the text, so the command should be a single simple one.
    FILE* pipe = ::popen(("LC_ALL=C " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        // A pipe that cannot be opened looks the same to the caller as a command that printed
        // nothing.
        return out;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    ::pclose(pipe);
    return out;
}

std::string machineAnswer(std::string_view command) {
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    const Answer answer = answerCommand(command);
    // EXPECT, because ASSERT returns without a value and so does not compile in a function that
    // returns a string. The failure is recorded and the caller goes on with an empty listing.
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer ? *answer : "";
}

// The "Label : value" pairs of a listing, one map per object.
std::vector<std::map<std::string, std::string>> listingObjects(const std::string& listing) {
    std::vector<std::map<std::string, std::string>> objects;
    std::stringstream lines(listing);
    std::string line;
    bool inObject = false;
    while (std::getline(lines, line)) {
        // getline removes the '\n' only, so the '\r' of the CR LF line end is still there and
        // would become part of the value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The first " : " splits the line, so a value may contain another one.
        const std::size_t colon = line.find(" : ");
        if (colon == std::string::npos) {
            // A line without a separator, such as a blank one, ends the object. The next object is
            // only created when a labelled line arrives, so several blank lines in a row add
            // nothing.
            inObject = false;
            continue;
        }
        if (!inObject) {
            objects.emplace_back();
            inObject = true;
        }
        std::string label = line.substr(0, colon);
        // Takes off the padding that lines the colons up: "Size         " becomes "Size", the key
        // the tests ask for.
        label.erase(label.find_last_not_of(' ') + 1);
        objects.back()[label] = line.substr(colon + 3);
    }
    return objects;
}

TEST(ThisMachine, ProcessorsAgreeWithLscpu) {
    if (!onPath("lscpu")) {
        GTEST_SKIP() << "lscpu (util-linux) is not installed";
    }
    const auto processors = listingObjects(machineAnswer(cpuCommand));
    ASSERT_FALSE(processors.empty());

    // Per socket, in socket order: the distinct cores and the online CPUs.
    std::map<long, std::pair<std::set<long>, unsigned>> sockets;
    std::stringstream table(commandOutput("lscpu -p=CPU,CORE,SOCKET"));
    std::string row;
    while (std::getline(table, row)) {
        long cpu = 0;
        long core = 0;
        long socket = 0;
        // Comment lines of the table start with '#'. A row without three numbers is passed over as
        // well.
        if (row.empty() || row[0] == '#' ||
            std::sscanf(row.c_str(), "%ld,%ld,%ld", &cpu, &core, &socket) != 3) {
            continue;
        }
        // The set keeps a core once however many threads it has, while the counter goes up for
        // each row: CPUs 0 and 4 on core 0 give one core and two logical processors.
        sockets[socket].first.insert(core);
        sockets[socket].second += 1;
    }
    // The loop below indexes the processors by position, so the counts must agree before it
    // starts.
    ASSERT_EQ(processors.size(), sockets.size());
    std::size_t i = 0;
    // The map runs through the socket numbers in rising order, so the first processor listed is
    // compared with the lowest socket, and so on. Gaps in the numbers do not matter.
    for (const auto& [socket, counts] : sockets) {
        SCOPED_TRACE("socket " + std::to_string(socket));
        EXPECT_EQ(processors[i].at("NumberOfCores"), std::to_string(counts.first.size()));
        EXPECT_EQ(processors[i].at("NumberOfLogicalProcessors"), std::to_string(counts.second));
        EXPECT_FALSE(processors[i].at("Name").empty());
        ++i;
    }

    // And lscpu's own summary, where it gives one.
    std::map<std::string, std::string> summary;
    std::stringstream lines(commandOutput("lscpu"));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            summary[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    if (summary.count("Socket(s)") != 0 && summary.count("Core(s) per socket") != 0 &&
        summary.count("Thread(s) per core") != 0) {
        EXPECT_EQ(std::to_string(processors.size()), summary["Socket(s)"]);
        const long cores = std::stol(summary["Core(s) per socket"]);
        const long threads = std::stol(summary["Thread(s) per core"]);
        for (const auto& processor : processors) {
            EXPECT_EQ(processor.at("NumberOfCores"), std::to_string(cores));
            // With 4 cores per socket and 2 threads per core, each processor must show 8.
            EXPECT_EQ(processor.at("NumberOfLogicalProcessors"), std::to_string(cores * threads));
        }
    }
}

TEST(ThisMachine, DiskSizesAgreeWithLsblk) {
    if (!onPath("lsblk")) {
        GTEST_SKIP() << "lsblk (util-linux) is not installed";
    }
    std::map<std::string, std::string> lsblkSizes;
    // -b prints sizes in bytes, -d leaves out partitions and other dependent devices, and -n with
    // -r drops the heading and the alignment, so a line is just a name and a number.
    std::stringstream lines(commandOutput("lsblk -b -d -n -r -o NAME,SIZE"));
    std::string name;
    std::string size;
    while (lines >> name >> size) {
        lsblkSizes[name] = size;
    }
    ::unsetenv("HWSUMMARY_STANDIN_ROOT");
    const Result<std::vector<PhysicalDisk>> disks = readDisks(SourceFolder("/"));
    ASSERT_TRUE(disks.ok()) << disks.error();
    for (const PhysicalDisk& disk : *disks) {
        // The name is looked up with count first, because operator[] on the next line would
        // quietly add an empty entry for a disk that lsblk does not know.
        ASSERT_EQ(lsblkSizes.count(disk.kernelName), 1u) << disk.kernelName << " not in lsblk";
        EXPECT_EQ(std::to_string(disk.size), lsblkSizes[disk.kernelName]) << disk.kernelName;
    }
    // The listing holds the same disks, in the same order.
    const auto listed = listingObjects(machineAnswer(diskCommand));
    // Equal lengths are required before both lists are walked with one index.
    ASSERT_EQ(listed.size(), disks->size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].at("Size"), std::to_string((*disks)[i].size));
        EXPECT_FALSE(listed[i].at("FriendlyName").empty());
    }
}

} // namespace
} // namespace hwsummary::standin
