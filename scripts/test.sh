#!/usr/bin/env bash
# Lints the sources (scripts/lint.sh), then builds and runs every test suite: the unit and
# end-to-end tests on a normal build, an AddressSanitizer + UBSan build and a ThreadSanitizer
# build, with warnings as errors; the install layout and the manual page; the run command; the
# Windows build under Wine; the Debian package; and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3
# The powershell stand-in's checks on this machine compare it with lscpu and lsblk.
need_packages util-linux

# == lint: clang-format, clang-tidy, shellcheck and pyflakes, first, since they are quick.
bash scripts/lint.sh

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
    ctest --preset "$preset" -j "$(jobs)"
done

# == install: `cmake --install` of the normal build (the GNU layout) and its manual page,
# rendered by man with warnings as failures.
echo "== install"
need_packages man-db groff-base
bash tests/packaging/install_test.sh build/default

# == standin: the run command as a user runs it, on this machine's own hardware through the
# powershell stand-in: input is held open until the banner and three lines are out, then Enter
# twice ends it. On the build just made it prints nothing but the program's lines; with work to
# do it says so first, on its error output.
echo "== standin: scripts/run.sh on this machine"
. tests/packaging/four_lines.sh
run_err=$(mktemp)
out=$(four_lines bash scripts/run.sh 2>"$run_err")
printf '%s\n' "$out"
check_four_lines "$out"
[ ! -s "$run_err" ] || { echo "run.sh printed more when up to date:" >&2; cat "$run_err" >&2; exit 1; }
rm build/default/hwsummary
four_lines bash scripts/run.sh 2>"$run_err" >/dev/null
grep -q '^Building hwsummary' "$run_err" || { echo "run.sh did not say it builds" >&2; exit 1; }
rm -f "$run_err"

# == windows: the MinGW-w64 cross build (static hwsummary.exe), its unit tests and end-to-end
# tests run under Wine. The build tree's tests set up its Wine prefix and server themselves
# (the wine_setup fixture), and run a failed test once more, saying why (tests/e2e/wine.py).
echo "== windows"
need_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    googletest wine64
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(jobs)"
ctest --preset windows -j "$(jobs)"
# The exe carries its version resource, manifest and icon; the ZIP holds it and the README.
python3 tests/packaging/exe_resources_test.py build/windows/hwsummary.exe \
    "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)" \
    build/default/hwsummary
cpack --preset windows >/dev/null
python3 -c 'import glob, sys, zipfile
names = zipfile.ZipFile(glob.glob("build/windows/hwsummary-*-windows-x64.zip")[0]).namelist()
missing = {"hwsummary.exe", "README.md"} - set(names)
sys.exit("not in the package: " + ", ".join(sorted(missing)) if missing else 0)'

# == deb: the Debian package, checked by lintian, unpacked outside /usr and run there.
echo "== deb"
need_packages dpkg-dev lintian file man-db
bash tests/packaging/deb_test.sh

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
