#!/usr/bin/env bash
# Builds hwsummary and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3
cmake --preset default >/dev/null
cmake --build --preset default -j "$(jobs)" >/dev/null
exec build/default/hwsummary
