// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// powershell: a stand-in for Windows PowerShell on Linux. It answers the three command texts
// hwsummary sends with listings shaped like Windows PowerShell's, read from the kernel's own
// sources (/proc, /sys and the firmware's SMBIOS table) under HWSUMMARY_STANDIN_ROOT ("/"
// when unset).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "answer.h"

namespace {

// Writes the whole listing to standard output; the errno value of the failure, 0 on success.
int writeListing(std::string_view out) {
    while (!out.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, out.data(), out.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        out.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A reader that went away, or an output file at its size limit, is a failed write to
    // report (EPIPE, EFBIG), not a signal that ends the stand-in without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 3 || std::string_view(argv[1]) != "-command") {
        std::fputs("powershell: expected -command and one of the hwsummary command texts\n",
                   stderr);
        return 1;
    }
    const hwsummary::standin::Answer answer = hwsummary::standin::answerCommand(argv[2]);
    if (!answer) {
        std::fprintf(stderr, "powershell: %s\n", answer.error().c_str());
        return 1;
    }
    if (const int error = writeListing(*answer); error != 0) {
        std::fprintf(stderr, "powershell: cannot write the listing to standard output: %s\n",
                     std::strerror(error));
        return 1;
    }
    return 0;
}
