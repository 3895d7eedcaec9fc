// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The wait for input lines that keeps the console open until the person is done.
#pragma once

namespace hwsummary {

// One read of the input wait: takes characters from standard input until a newline, the end
// of input, or the first character that is not white space, which ends the read right after
// it and leaves the rest of the line for the next read.
void readInputLine();

} // namespace hwsummary
