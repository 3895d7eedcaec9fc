#include "powershell/runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "powershell/capture_buffer.h"
#include "powershell/child.h"

extern char** environ;

namespace hwsummary {

namespace {

constexpr std::size_t readChunk = 1 << 16;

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

// What posix_spawn is handed: the child's three standard streams and its signal dispositions.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup(int outWrite, int errWrite) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outWrite, 1);
        posix_spawn_file_actions_adddup2(&actions, errWrite, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors the tool itself inherited without close-on-exec are not handed on: the
        // child holds its three standard streams and nothing else.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
        // The tool ignores SIGPIPE for itself; the child starts with the default dispositions.
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Reads both pipes together until both reach end of file. Returns 0 or the errno of a failure.
int readBoth(int outFd, int errFd, CaptureBuffer& output, CaptureBuffer& errorOutput) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    CaptureBuffer* sinks[2] = {&output, &errorOutput};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = sinks[i]->readFrom(fds[i].fd);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    continue;
                }
                return errno;
            }
            if (got == 0) {
                fds[i].fd = -1;
                --open;
            } else if (i == 1 && sinks[i]->text().size() > child::errorDetailLimit) {
                // Only the start of the error output is ever used; keep reading, keep little.
                sinks[i]->text().resize(child::errorDetailLimit);
            }
        }
    }
    return 0;
}

// A started child: its process id and the read ends of its two pipes.
struct Started {
    pid_t pid = -1;
    FileDescriptor outRead;
    FileDescriptor errRead;
};

child::Failure systemFailure(std::string_view what, int error) {
    return {child::Failure::Kind::system, std::string(what), static_cast<unsigned long>(error)};
}

// Step 1: pipes for both outputs, then the child on them, standard input on /dev/null.
std::optional<child::Failure> startChild(const std::string& program,
                                         const std::vector<std::string>& args, Started& started) {
    FileDescriptor outWrite, errWrite;
    if (!openPipe(started.outRead, outWrite) || !openPipe(started.errRead, errWrite)) {
        return systemFailure("pipe", errno);
    }
#if defined(F_SETPIPE_SZ)
    // A larger pipe lets the child write on while the tool reads; refused sizes change nothing.
    ::fcntl(started.outRead.get(), F_SETPIPE_SZ, static_cast<int>(CaptureBuffer::maxDirectRead));
#endif
    SpawnSetup setup(outWrite.get(), errWrite.get());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const int spawnError = ::posix_spawn(&started.pid, program.c_str(), &setup.actions,
                                         &setup.attributes, argv.data(), environ);
    if (spawnError != 0) {
        return systemFailure(program, spawnError);
    }
    return std::nullopt;
}

// Step 2: both pipes read together until both reach end of file.
std::optional<child::Failure> captureOutputs(Started& started, child::Run& run) {
    std::vector<char> scratch(readChunk);
    CaptureBuffer output(scratch);
    CaptureBuffer errorOutput(scratch);
    const int readError =
        readBoth(started.outRead.get(), started.errRead.get(), output, errorOutput);
    run.output = std::move(output.text());
    run.errorOutput = std::move(errorOutput.text());
    // Closed before the wait, so a child still writing after a failed read is not blocked.
    started.outRead.reset();
    started.errRead.reset();
    if (readError != 0) {
        return systemFailure("read", readError);
    }
    return std::nullopt;
}

// Step 3: the child's end, and how it ended.
std::optional<child::Failure> waitForStatus(pid_t pid, child::Status& status) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) != pid) {
        if (errno != EINTR) {
            return systemFailure("waitpid", errno);
        }
    }
    status.signalled = WIFSIGNALED(raw);
    status.code = static_cast<unsigned long>(status.signalled ? WTERMSIG(raw) : WEXITSTATUS(raw));
    return std::nullopt;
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

std::string child::systemErrorText(unsigned long error) {
    return std::strerror(static_cast<int>(error));
}

child::Run child::runChild(const std::string& program, const std::vector<std::string>& args) {
    Run run;
    Started started;
    run.startFailure = startChild(program, args, started);
    if (run.startFailure) {
        return run;
    }
    run.captureFailure = captureOutputs(started, run);
    run.waitFailure = waitForStatus(started.pid, run.status);
    return run;
}

} // namespace hwsummary
