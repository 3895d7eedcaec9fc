#include "powershell/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <span>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hwsummary {

namespace {

// How much of the child's error output travels with an error.
constexpr std::size_t errorDetailLimit = 4096;
constexpr std::size_t readChunk = 1 << 16;
// The most one read takes straight into an output buffer, and the room asked for in the pipe
// from the child's standard output: large outputs then come in fewer, larger reads.
constexpr std::size_t maxDirectRead = 1 << 20;

class FileDescriptor {
public:
    FileDescriptor() = default;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

bool openPipe(FileDescriptor& readEnd, FileDescriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

std::string errnoText(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

std::string withDetail(std::string message, std::string_view errorOutput) {
    if (!errorOutput.empty()) {
        message += ": ";
        message.append(errorOutput.substr(0, errorDetailLimit));
    }
    return message;
}

// Asks for large pages under a big output buffer, so that filling it takes a few page faults
// instead of one per 4 KiB. Only advice: where it is not taken, nothing changes.
void adviseLargePages(std::string& buffer) {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t largePage = 2 << 20;
    if (buffer.capacity() < 2 * largePage) {
        return;
    }
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + buffer.capacity()) / page * page;
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)buffer;
#endif
}

// Reads what one pipe has into its sink. The read goes straight into the sink's spare room
// when there is a fair amount of it; otherwise into `scratch` first, so that the read that
// only finds the end of the output never makes the sink grow. A direct read asks for `want`
// bytes, which doubles (up to maxDirectRead) while reads come back full and falls back to
// the scratch size when they do not, so a child writing in small pieces never has the room
// for a large read cleared again and again. Returns the byte count of the read (0 at end of
// file) or -1 with errno set.
ssize_t readInto(int fd, std::string& sink, std::span<char> scratch, std::size_t& want) {
    const std::size_t used = sink.size();
    const std::size_t spare = sink.capacity() - used;
    if (spare >= scratch.size()) {
        const std::size_t asked = std::min(spare, std::max(want, scratch.size()));
        sink.resize(used + asked);
        const ssize_t got = ::read(fd, sink.data() + used, asked);
        sink.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        want = static_cast<std::size_t>(got) == asked ? std::min(2 * asked, maxDirectRead)
                                                      : scratch.size();
        return got;
    }
    const ssize_t got = ::read(fd, scratch.data(), scratch.size());
    if (got > 0) {
        if (spare < static_cast<std::size_t>(got)) {
            // Grown by doubling, as the string would, but with large pages asked for.
            sink.reserve(std::max(2 * sink.capacity(), used + static_cast<std::size_t>(got)));
            adviseLargePages(sink);
        }
        sink.append(scratch.data(), static_cast<std::size_t>(got));
    }
    return got;
}

// Reads both pipes together until both reach end of file. Returns 0 or the errno of a failure.
int readBoth(int outFd, int errFd, std::string& output, std::string& errorOutput) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&output, &errorOutput};
    std::vector<char> scratch(readChunk);
    std::size_t want[2] = {readChunk, readChunk};
    int open = 2;
    while (open > 0) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::string& sink = *sinks[i];
            const ssize_t got = readInto(fds[i].fd, sink, scratch, want[i]);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    continue;
                }
                return errno;
            }
            if (got == 0) {
                fds[i].fd = -1;
                --open;
            } else if (i == 1 && sink.size() > errorDetailLimit) {
                // Only the start of the error output is ever used; keep reading, keep little.
                sink.resize(errorDetailLimit);
            }
        }
    }
    return 0;
}

bool waitForChild(pid_t pid, int& status) {
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath,
                                       std::string_view /*pathExt*/) {
    while (!searchPath.empty()) {
        const std::size_t separator = searchPath.find(':');
        const std::string_view directory = searchPath.substr(0, separator);
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate(directory);
            if (candidate.back() != '/') {
                candidate += '/';
            }
            candidate += name;
            struct stat info;
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (separator == std::string_view::npos) {
            break;
        }
        searchPath.remove_prefix(separator + 1);
    }
    return std::nullopt;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    FileDescriptor outRead, outWrite, errRead, errWrite;
    if (!openPipe(outRead, outWrite) || !openPipe(errRead, errWrite)) {
        return {"", errnoText("pipe", errno)};
    }
#if defined(F_SETPIPE_SZ)
    // A larger pipe lets the child write on while the tool reads; refused sizes change nothing.
    ::fcntl(outRead.get(), F_SETPIPE_SZ, static_cast<int>(maxDirectRead));
#endif

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors the tool itself inherited without close-on-exec are not handed on: the
    // child holds its three standard streams and nothing else.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

    // The tool ignores SIGPIPE for itself; the child starts with the default dispositions.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        return {"", errnoText(program.c_str(), spawnError)};
    }
    outWrite.reset();
    errWrite.reset();

    std::string output;
    std::string errorOutput;
    const int readError = readBoth(outRead.get(), errRead.get(), output, errorOutput);
    // Closed before the wait, so a child still writing after a failed read is not blocked.
    outRead.reset();
    errRead.reset();
    int status = 0;
    if (!waitForChild(pid, status)) {
        return {"", errnoText("waitpid", errno)};
    }
    if (readError != 0) {
        return {"", errnoText("read", readError)};
    }
    if (WIFSIGNALED(status)) {
        return {"", withDetail("powershell ended by signal " + std::to_string(WTERMSIG(status)),
                               errorOutput)};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"",
                withDetail("powershell exited with status " + std::to_string(WEXITSTATUS(status)),
                           errorOutput)};
    }
    return {std::move(output), ""};
}

} // namespace hwsummary
