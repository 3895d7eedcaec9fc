#!/usr/bin/env bash
# Builds and runs every test suite: the unit and end-to-end tests on a normal build and on an
# AddressSanitizer + UBSan build, with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
    ctest --preset "$preset" -j "$(jobs)"
done

# == Reliability: the whole suite under ThreadSanitizer, then the fuzz targets for a bounded
# time each (scripts/fuzz.sh runs them longer).
echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(jobs)"
ctest --preset tsan -j "$(jobs)"
echo "== fuzz"
bash scripts/fuzz.sh "${HWSUMMARY_FUZZ_SECONDS:-25}"
