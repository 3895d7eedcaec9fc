// A stand-in for powershell used by the end-to-end tests.
//
// It answers the three command texts from files in the folder named by PSDOUBLE_DIR, where
// <query> is cpu, memory or disk:
//   <query>.txt     the listing written to standard output (nothing when missing),
//                   repeated <query>.txt-times times
//   <query>.sleep   seconds to wait before answering
//   <query>.stderr  text written to the error output, repeated <query>.stderr-times times
//   <query>.exit    the exit status (0 when missing)
// and it records what it was given:
//   <query>.args    its arguments after the program name, one per line
//   <query>.stdin   "null" when standard input is the null device, else "other"
//   <query>.start   the wall-clock time it started, in nanoseconds
// Arguments that are not "-command" and one of the three texts give exit status 64.
//
// Faults, each turned on by its file (all optional, applied in this order after the listing):
//   <query>.close-stdout  close standard output, then go on running for the seconds it holds
//   <query>.signal        end by raising the signal whose number it holds
//   <query>.hang          never exit (standard output stays open unless closed above)
// and more records:
//   <query>.pid           its process id, so a test can stop a double that never ends
//   <query>.fds           when <query>.list-fds exists: its open descriptors as they
//                         were when it started, one "<number> <what it refers to>" a line
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "powershell/commands.h"

namespace {

std::string folder() {
    const char* dir = std::getenv("PSDOUBLE_DIR");
    return dir ? dir : ".";
}

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

bool stdinIsNullDevice() {
    struct stat in {};
    struct stat null {};
    return fstat(0, &in) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(in.st_mode) &&
           in.st_rdev == null.st_rdev;
}

// The descriptors this process holds, from /proc/self/fd (or /dev/fd), leaving out the one
// used to read that folder.
std::string openDescriptors() {
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        dir = ::opendir("/dev/fd");
    }
    if (dir == nullptr) {
        return "cannot list descriptors\n";
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || std::atoi(name.c_str()) == ::dirfd(dir)) {
            continue;
        }
        char target[4096];
        const ssize_t length =
            ::readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
        list += name + " " + (length > 0 ? std::string(target, length) : std::string("?")) + "\n";
    }
    ::closedir(dir);
    return list;
}

std::string processId() {
    return std::to_string(::getpid());
}

[[noreturn]] void hang() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    std::string query = "unknown";
    if (argc == 3 && std::string(argv[1]) == "-command") {
        const std::string cmd = argv[2];
        if (cmd == hwsummary::cpuCommand) {
            query = "cpu";
        } else if (cmd == hwsummary::memoryCommand) {
            query = "memory";
        } else if (cmd == hwsummary::diskCommand) {
            query = "disk";
        }
    }
    const std::string base = folder() + "/" + query;
    std::string text;
    if (readFile(base + ".list-fds", text)) {
        // Before this process opens anything of its own.
        const std::string descriptors = openDescriptors();
        writeFile(base + ".fds", descriptors);
    }
    writeFile(base + ".pid", processId());

    writeFile(
        base + ".start",
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(started).count()));
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += argv[i];
        args += '\n';
    }
    writeFile(base + ".args", args);
    writeFile(base + ".stdin", stdinIsNullDevice() ? "null" : "other");
    if (query == "unknown") {
        std::fputs("powershell double: unexpected arguments\n", stderr);
        return 64;
    }

    if (readFile(base + ".sleep", text)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(text.c_str())));
    }
    if (readFile(base + ".stderr", text)) {
        std::string times;
        const long count = readFile(base + ".stderr-times", times) ? std::atol(times.c_str()) : 1;
        for (long i = 0; i < count; ++i) {
            std::fwrite(text.data(), 1, text.size(), stderr);
        }
    }
    if (readFile(base + ".txt", text)) {
        std::string times;
        const long count = readFile(base + ".txt-times", times) ? std::atol(times.c_str()) : 1;
        for (long i = 0; i < count; ++i) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
    }
    std::fflush(stdout);
    if (readFile(base + ".close-stdout", text)) {
        std::fclose(stdout);
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(text.c_str())));
    }
    if (readFile(base + ".signal", text)) {
        std::raise(std::atoi(text.c_str()));
    }
    if (readFile(base + ".hang", text)) {
        hang();
    }
    return readFile(base + ".exit", text) ? std::atoi(text.c_str()) : 0;
}
