// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// A powershell that does not end while a test runs, and that starts under the tightest
// address-space limit: a static program that only sleeps. It ends after two minutes, so a
// failing test leaves nothing behind for long.
#include <unistd.h>

int main() {
    for (unsigned left = 120; left > 0;) {
        left = ::sleep(left);
    }
}
