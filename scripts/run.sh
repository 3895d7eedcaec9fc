#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# Builds hwsummary and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3
build_saying default hwsummary
# On Linux the tool's powershell is the project's stand-in: first on PATH, for this run only.
if [ -x build/default/standin/bin/powershell ]; then
    PATH="$PWD/build/default/standin/bin:$PATH" exec build/default/hwsummary
fi
exec build/default/hwsummary
