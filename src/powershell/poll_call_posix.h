// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The poll(2) the POSIX capture waits with: ::poll, unless a test puts in one of its own (for
// example one that is always interrupted, as a seccomp filter can make it).
#pragma once

#include <atomic>
#include <poll.h>

namespace hwsummary::child {

using PollCall = int (*)(pollfd* fds, nfds_t count, int timeoutMilliseconds);

std::atomic<PollCall>& pollCall();

} // namespace hwsummary::child
