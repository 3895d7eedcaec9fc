// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "powershell/capture_buffer_posix.h"
#include "powershell/poll_call_posix.h"
#include "powershell/runner.h"

namespace hwsummary {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/hwsummary-runner-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        // The processes a test left behind on purpose, one id a line.
        std::ifstream pids(dir_ / "pids");
        for (pid_t pid; pids >> pid;) {
            ::kill(pid, SIGKILL);
        }
        fs::remove_all(dir_);
    }

    // Writes an executable shell script and returns its path.
    std::string script(const std::string& relative, const std::string& body,
                       fs::perms perms = fs::perms::owner_all) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, perms);
        return path.string();
    }

    fs::path dir_;
};

TEST_F(RunnerTest, FindProgramSearchesAbsoluteEntriesInOrder) {
    const std::string a = script("a/tool", "");
    const std::string b = script("b/tool", "");
    script("noexec/tool", "", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir_ / "isdir/tool");
    const std::string d = dir_.string();

    EXPECT_EQ(findProgram("tool", d + "/a:" + d + "/b", ""), a);
    EXPECT_EQ(findProgram("tool", d + "/b:" + d + "/a", ""), b);
    EXPECT_EQ(findProgram("tool", d + "/noexec:" + d + "/isdir:" + d + "/b", ""), b)
        << "files without execute permission and directories are passed over";
    EXPECT_EQ(findProgram("tool", d + "/b/:", ""), d + "/b/tool");
    EXPECT_EQ(findProgram("tool", "", ""), std::nullopt);
    EXPECT_EQ(findProgram("missing", d + "/a", ""), std::nullopt);
}

TEST_F(RunnerTest, FindProgramNeverLooksRelativeToTheCurrentDirectory) {
    script("tool", "");
    script("rel/tool", "");
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    for (const char* path : {"", ":", ".", "./", "rel", "rel:", "::.", "rel/.."}) {
        EXPECT_EQ(findProgram("tool", path, ""), std::nullopt) << "PATH=" << path;
    }
    fs::current_path(previous);
}

TEST_F(RunnerTest, CapturesOutputAndPassesArgumentsUnchanged) {
    const std::string program = script("echo", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n"
                                               "[ -z \"$(head -c 1)\" ] && printf '<eof>'\n");
    const RunResult r = runProgram(program, {"-command", "a | b  \"c\" $x"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.output, "[-command][a | b  \"c\" $x]<eof>") << "stdin is the null device";
}

TEST_F(RunnerTest, FailuresGiveEmptyOutputAndAnError) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"non-zero exit", "echo partial; echo why >&2; exit 3\n"},
        {"killed by a signal", "echo partial; kill -9 $$\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runProgram(script("fail", c.body), {});
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_NE(r.err, "") << c.name;
    }
    const RunResult status = runProgram(script("fail3", "echo why >&2; exit 3\n"), {});
    EXPECT_NE(status.err.find('3'), std::string::npos);
    EXPECT_NE(status.err.find("why"), std::string::npos) << "error output travels as detail";

    const RunResult missing = runProgram((dir_ / "nothing").string(), {});
    EXPECT_EQ(missing.output, "");
    EXPECT_NE(missing.err, "");
}

TEST_F(RunnerTest, ErrorOutputIsKeptApartAndCannotBlockTheChild) {
    // 8 MiB on the error output, far beyond a pipe's buffer, then the real output.
    const std::string program =
        script("noisy", "head -c 8388608 /dev/zero >&2; printf 'listing'\n");
    const RunResult r = runProgram(program, {});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.output, "listing");
}

TEST_F(RunnerTest, OutputUpToTheLimitIsCapturedWholeAndPastItFails) {
    // 16 MiB is the limit.
    for (const std::size_t size : {std::size_t{12000000}, std::size_t{16} << 20}) {
        const RunResult r = runProgram(
            script("big", "head -c " + std::to_string(size) + " /dev/zero | tr '\\0' x\n"), {});
        EXPECT_EQ(r.err, "") << size;
        EXPECT_EQ(r.output.size(), size);
        EXPECT_EQ(r.output.find_first_not_of('x'), std::string::npos);
    }
    const RunResult past = runProgram(
        script("past", "head -c " + std::to_string((16 << 20) + 1) + " /dev/zero\n"), {});
    EXPECT_EQ(past.output, "");
    EXPECT_EQ(past.err, "powershell: output past the limit of 16 MiB");
}

TEST_F(RunnerTest, TheChildGetsNoDescriptorOfTheToolButItsStandardStreams) {
    // Without close-on-exec, as one inherited from whatever started the tool would be, and
    // numbered high so that no descriptor of ls itself can take the same number.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int inherited[] = {::fcntl(ends[0], F_DUPFD, 100), ::fcntl(ends[1], F_DUPFD, 100)};
    ASSERT_GE(inherited[0], 100);
    ASSERT_GE(inherited[1], 100);
    const RunResult r = runProgram(script("fds", "exec ls /proc/self/fd\n"), {});
    for (const int fd : {ends[0], ends[1], inherited[0], inherited[1]}) {
        ::close(fd);
    }
    EXPECT_EQ(r.err, "");
    const std::string numbers = "\n" + r.output;
    for (const int fd : inherited) {
        EXPECT_EQ(numbers.find("\n" + std::to_string(fd) + "\n"), std::string::npos)
            << "descriptor " << fd << " reached the child; it holds:" << numbers;
    }
}

TEST_F(RunnerTest, OutputIsCapturedByteForByteAtEverySize) {
    // Sizes around the points where the capture changes how it reads and grows its buffer,
    // with bytes that differ from place to place so a misplaced or lost piece shows.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                   std::size_t{65536}, std::size_t{65537}, std::size_t{1} << 20,
                                   (std::size_t{1} << 20) + 1, (std::size_t{5} << 20) + 7}) {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = static_cast<char>((i * 7 + i / 4096) % 251);
        }
        const fs::path file = dir_ / "data";
        std::ofstream(file, std::ios::binary) << data;
        const RunResult r = runProgram(script("cat-data", "cat '" + file.string() + "'\n"), {});
        EXPECT_EQ(r.err, "") << size;
        EXPECT_EQ(r.output.size(), size);
        EXPECT_TRUE(r.output == data) << "bytes differ for size " << size;
    }
}

TEST_F(RunnerTest, OutputWrittenInSmallPiecesIsCapturedWhole) {
    // One write per line, well past the size where reads go straight into the output buffer.
    const RunResult r = runProgram(
        script("lines", "i=0; while [ $i -lt 30000 ]; do echo \"line $i\"; i=$((i+1)); done\n"),
        {});
    EXPECT_EQ(r.err, "");
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        expected += "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(r.output.size(), expected.size());
    EXPECT_TRUE(r.output == expected);
}

TEST_F(RunnerTest, ALingeringChildDoesNotHoldUpCallsMadeAtTheSameMoment) {
    // If a quick call's pipe ends leaked into a slow child, the quick call's read would not see
    // end of file until the slow child ended.
    const std::string slow = script("slow", "sleep 3; echo slow\n");
    const std::string quick = script("quick", "echo quick\n");
    std::future<RunResult> slowCalls[2];
    for (auto& call : slowCalls) {
        call = std::async(std::launch::async, [&] { return runProgram(slow, {}); });
    }
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        const RunResult r = runProgram(quick, {});
        EXPECT_EQ(r.output, "quick\n");
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "call " << i;
    }
    for (auto& call : slowCalls) {
        EXPECT_EQ(call.get().output, "slow\n");
    }
}

TEST_F(RunnerTest, TheChildsEndEndsTheCaptureThoughAGrandchildHoldsItsOutputs) {
    // The grandchild (a sleep that would run for ten minutes) keeps the pipes it inherited
    // open; what the child wrote before it ended still comes whole, error output included.
    struct Case {
        const char* name;
        std::string body;
        std::string output;
        std::string errorPart;
    };
    const Case cases[] = {
        {"both outputs held",
         "sleep 600 & echo $! >> pids; head -c 3000000 /dev/zero | tr '\\0' x\n",
         std::string(3000000, 'x'), ""},
        {"only the error output held", "sleep 600 >/dev/null & echo $! >> pids; echo listing\n",
         "listing\n", ""},
        {"only the error output held, exit 3",
         "sleep 600 >/dev/null & echo $! >> pids; echo why >&2; exit 3\n", "", "why"},
    };
    for (const Case& c : cases) {
        const RunResult r =
            runProgram(script("lingering", "cd '" + dir_.string() + "'\n" + c.body), {});
        EXPECT_TRUE(r.output == c.output) << c.name << ": " << r.output.size() << " bytes";
        if (c.errorPart.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << c.name << ": " << r.err;
        }
    }
}

TEST_F(RunnerTest, APollThatIsAlwaysInterruptedStillEndsTheRunByItsGrace) {
    // As under a seccomp filter that fails every poll with EINTR: nothing can be read, yet the
    // child's end is seen, and once the grace is over the run ends with what was read.
    const child::PollCall interrupted = [](pollfd*, nfds_t, int) {
        errno = EINTR;
        return -1;
    };
    const std::string program = script("quick", "echo listing\n");
    const child::PollCall real = child::pollCall().exchange(interrupted);
    auto run = std::async(std::launch::async, [&] { return runProgram(program, {}); });
    const bool ended = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    child::pollCall() = real; // so that a run that spins on can end
    EXPECT_TRUE(ended) << "the run did not end while every poll was interrupted";
    const RunResult r = run.get();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.output, "") << "nothing could be read";
}

TEST(CaptureBuffer, HoldsUpToItsLimitAndFailsPastIt) {
    // A small limit, met by reads into the scratch area, and one past where reads go
    // straight into the buffer.
    for (const std::size_t limit : {std::size_t{100}, std::size_t{3} << 20}) {
        for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
            std::string data(limit + extra, '\0');
            for (std::size_t i = 0; i < data.size(); ++i) {
                data[i] = static_cast<char>(i % 251);
            }
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            std::thread writer([&] {
                for (std::size_t done = 0; done < data.size();) {
                    const ssize_t wrote = ::write(ends[1], data.data() + done, data.size() - done);
                    if (wrote <= 0) {
                        break;
                    }
                    done += static_cast<std::size_t>(wrote);
                }
                ::close(ends[1]);
            });
            std::vector<char> scratch(1 << 16);
            CaptureSink sink(limit, CaptureSink::PastLimit::fails);
            CaptureBuffer buffer(scratch, sink);
            ssize_t got = 1;
            while (got > 0) {
                got = buffer.readFrom(ends[0]);
            }
            const int error = errno;
            ::close(ends[0]);
            writer.join();
            if (extra == 0) {
                EXPECT_EQ(got, 0) << limit;
                EXPECT_TRUE(buffer.text() == data) << limit;
            } else {
                EXPECT_EQ(got, -1) << limit;
                EXPECT_EQ(error, EFBIG) << limit;
            }
        }
    }
}

} // namespace
} // namespace hwsummary
