// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
#include "console/input_wait.h"

#include "console/console.h"
#include "text/text.h"

namespace hwsummary {

void readInputLine() {
    for (;;) {
        const long c = readInputCodePoint();
        if (c < 0 || c == '\n' || !isUnicodeSpace(static_cast<char32_t>(c))) {
            return;
        }
    }
}

} // namespace hwsummary
