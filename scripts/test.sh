#!/usr/bin/env bash
# Builds and runs every test suite: the unit and end-to-end tests on a normal build and on an
# AddressSanitizer + UBSan build, with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3
# The powershell stand-in's checks on this machine compare it with lscpu and lsblk.
need_packages util-linux

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
    ctest --preset "$preset" -j "$(jobs)"
done

# == standin: the run command as a user runs it, on this machine's own hardware through the
# powershell stand-in: input is held open until the banner and three lines are out, then Enter
# twice ends it.
echo "== standin: scripts/run.sh on this machine"
coproc RUN { bash scripts/run.sh; }
run_pid=$RUN_PID run_out=${RUN[0]} run_in=${RUN[1]}
out=""
for _ in 1 2 3 4; do
    IFS= read -r -t 300 line <&"$run_out" || break
    out+="$line"$'\n'
done
printf '\n\n' >&"$run_in" 2>/dev/null || true
wait "$run_pid"
printf '%s' "$out"
for label in CPU Memory Disk; do
    grep -q "^$label:" <<<"$out" || { echo "run.sh printed no $label line" >&2; exit 1; }
done

# == windows: the MinGW-w64 cross build (static hwsummary.exe), its unit tests and end-to-end
# tests run under Wine, in a Wine prefix of the build tree.
echo "== windows"
need_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine64
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(jobs)"
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
wine_dir=/usr/lib/wine
# One persistent server for the whole suite (it fails only when one runs already), and the
# first start, which makes the prefix and is slow. Both on /dev/null, since Wine's background
# processes keep the standard streams they start with.
"$wine_dir/wineserver" -p </dev/null >/dev/null 2>&1 || true
"$wine_dir/wine64" wineboot -i </dev/null >/dev/null 2>&1
trap '"$wine_dir/wineserver" -k >/dev/null 2>&1 || true' EXIT
ctest --preset windows -j "$(jobs)"
# The ZIP holds hwsummary.exe (and the README when there is one).
cpack --preset windows >/dev/null
python3 -c 'import glob, sys, zipfile
names = zipfile.ZipFile(glob.glob("build/windows/hwsummary-*-windows-x64.zip")[0]).namelist()
sys.exit(0 if "hwsummary.exe" in names else "hwsummary.exe is not in the package")'

# == bench: the micro-benchmarks are built, not run, so they keep compiling; timing is
# scripts/bench.sh's job, never the test suite's.
echo "== bench: micro-benchmarks build"
need_packages libbenchmark-dev
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(jobs)" --target hwsummary_bench hwsummary_listing_gen

# == Reliability: the whole suite under ThreadSanitizer, then the fuzz targets for a bounded
# time each (scripts/fuzz.sh runs them longer).
echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(jobs)"
ctest --preset tsan -j "$(jobs)"
echo "== fuzz"
bash scripts/fuzz.sh "${HWSUMMARY_FUZZ_SECONDS:-25}"
