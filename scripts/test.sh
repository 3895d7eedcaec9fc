#!/usr/bin/env bash
# Lints the sources (scripts/lint.sh), then builds and runs every test suite: the unit and
# end-to-end tests on a normal build, an AddressSanitizer + UBSan build and a ThreadSanitizer
# build, with warnings as errors; the install layout and the manual page; the run command; the
# Windows builds (64-bit and 32-bit) under Wine; the Debian package; the arm64 package under
# qemu-user; two release builds that must give the same bytes; and the fuzz targets for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages cmake make g++ libgtest-dev python3
# The powershell stand-in's checks on this machine compare it with lscpu and lsblk.
need_packages util-linux

# == lint: clang-format, clang-tidy, shellcheck, pyflakes and reuse, first, since they are quick.
bash scripts/lint.sh

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
    ctest --preset "$preset" -j "$(jobs)"
done

# == install: `cmake --install` of the normal build (the GNU layout) and its manual pages,
# rendered by man with warnings as failures; README.zh-CN.md holds README.md's commands.
echo "== install"
need_packages man-db groff-base
bash tests/packaging/install_test.sh build/default
python3 tests/packaging/docs_test.py readmes
python3 tests/packaging/docs_test.py manpage build/default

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

# windows_stage PRESET ARCH: a MinGW-w64 cross build (static hwsummary.exe), its unit tests and
# end-to-end tests run under Wine; the build tree's tests set up its Wine prefix and server
# themselves (the wine_setup fixture) and run a failed test once more, saying why
# (tests/windows/wine.py). The exe carries its version resource, manifest and icon, and imports
# nothing past Windows 7; its ZIP holds it, the README, the LICENSE and 使用说明.txt (its
# UTF-8 name, a byte order mark and CR LF, for Notepad), and the third-party notices; the exe
# is stripped, its DWARF in the -debug.zip beside the ZIP.
windows_stage() {
    local preset=$1 arch=$2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
    ctest --preset "$preset" -j "$(jobs)"
    python3 tests/packaging/exe_resources_test.py "build/$preset/hwsummary.exe" \
        "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/$preset/CMakeCache.txt")" \
        build/default/hwsummary
    python3 tests/packaging/exe_imports_test.py "build/$preset/hwsummary.exe"
    cpack --preset "$preset" >/dev/null
    python3 - "build/$preset" "$arch" <<'PY'
import glob, sys, zipfile
names = zipfile.ZipFile(glob.glob(f"{sys.argv[1]}/hwsummary-*-windows-{sys.argv[2]}.zip")[0]).namelist()
missing = {"hwsummary.exe", "README.md", "LICENSE"} - set(names)
sys.exit("not in the package: " + ", ".join(sorted(missing)) if missing else 0)
PY
    python3 tests/packaging/docs_test.py zips "build/$preset"/hwsummary-*-windows-"$arch".zip
    python3 tests/packaging/zip_notices_test.py "build/$preset" "$arch"
}

echo "== windows"
need_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    googletest wine64
windows_stage windows x64

# == windows-x86: the same for the 32-bit program (i686, large-address-aware), in a 64-bit Wine
# prefix of its own, which runs 32-bit programs once Wine's 32-bit half (wine32:i386) is there.
echo "== windows-x86"
need_packages g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
need_architecture i386
need_packages wine32:i386
windows_stage windows-x86 x86

# == deb: the Debian package, checked by lintian, unpacked outside /usr and run there.
echo "== deb"
need_packages dpkg-dev lintian file man-db
bash tests/packaging/deb_test.sh

# == arm64: the arm64 package, cross-built and checked as the amd64 one, then the arm64 test
# build's GoogleTest suites and the package's programs on an ARM fixture machine under qemu-user.
echo "== arm64"
need_packages g++-aarch64-linux-gnu qemu-user-static googletest
bash tests/packaging/deb_test.sh deb-arm64 arm64
bash tests/packaging/arm64_test.sh

# == reproducible: the packages the stages above made, and scripts/release.sh from a copy of
# the tree elsewhere, from scratch; the two SHA256SUMS must be the same.
echo "== reproducible"
bash tests/packaging/reproducible_test.sh --built
# The release's SPDX documents against its files and this machine's toolchain; its date in a
# checkout another user owns.
python3 tests/packaging/sbom_test.py build/repro-a/dist
bash tests/packaging/release_epoch_test.sh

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
