#!/usr/bin/env bash
# Builds every release artifact into one folder (default: dist/) with SHA256SUMS over them.
# Each artifact comes from its own configure preset, built in its own folder under
# HWSUMMARY_RELEASE_BUILD (default: build/release), without the tests, and packaged by cpack.
# With HWSUMMARY_RELEASE_BUILT=1 nothing is built: each artifact is taken as cpack left it in its
# preset's own build folder (build/PRESET), as the test command's stages have just made them.
# HWSUMMARY_RELEASE_ONLY="PRESET..." makes those artifacts alone (the reproducible check's
# choice).
# The bytes depend on the commit alone (docs/packaging.md, "Reproducible builds"):
# SOURCE_DATE_EPOCH is taken from the environment, else the last commit's time.
#
#   bash scripts/release.sh [DIST_DIR]      (a relative DIST_DIR is taken from the source top)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# The release: one line per artifact, the configure preset and the file cpack makes in its
# build folder. A Debian package per Linux architecture (Debian's names), from preset deb on
# this machine's and deb-ARCH, cross-built, on the others; another architecture joins with its
# name here, its toolchain file and its presets (docs/packaging.md). Another artifact joins
# with another line.
linux_architectures=(amd64 arm64 armhf i386 riscv64 mips64el ppc64el s390x)
artifacts=()
for arch in "${linux_architectures[@]}"; do
    preset=deb-$arch
    [ "$arch" != amd64 ] || preset=deb
    artifacts+=("$preset hwsummary_*_$arch.deb")
done
artifacts+=(
    "windows      hwsummary-*-windows-x64.zip"
    "windows-x86  hwsummary-*-windows-x86.zip"
)

dist=${1:-dist}
build_root=${HWSUMMARY_RELEASE_BUILD:-build/release}
need_packages cmake make g++ python3 dpkg-dev file \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 \
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-riscv64-linux-gnu \
    g++-mips64el-linux-gnuabi64 g++-powerpc64le-linux-gnu g++-s390x-linux-gnu

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --show-toplevel >/dev/null 2>&1 &&
    [ "$(git rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
echo "release: SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-(unset: the fixed date of cmake/package.cmake)}"

# build_artifact PRESET PATTERN DIR: configures PRESET in DIR without the tests, builds it and
# runs cpack there, its output kept back unless it fails.
build_artifact() {
    local preset=$1 pattern=$2 dir=$3 log
    log=$(mktemp)
    echo "release: $preset in $dir"
    # shellcheck disable=SC2086 # the pattern is a glob on purpose
    rm -f "$dir"/$pattern "$dist"/$pattern
    if ! { cmake --preset "$preset" -B "$dir" -DHWSUMMARY_TESTS=OFF &&
        cmake --build "$dir" -j "$(jobs)" && (cd "$dir" && cpack); } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "release: building $preset failed" >&2
        exit 1
    fi
    rm -f "$log"
}

mkdir -p "$dist"
rm -f "$dist/SHA256SUMS"
made=()
for line in "${artifacts[@]}"; do
    read -r preset pattern <<<"$line"
    if [ -n "${HWSUMMARY_RELEASE_ONLY:-}" ] && [[ " $HWSUMMARY_RELEASE_ONLY " != *" $preset "* ]]; then
        continue
    fi
    if [ "${HWSUMMARY_RELEASE_BUILT:-}" = 1 ]; then
        dir=build/$preset
    else
        dir=$build_root/$preset
        build_artifact "$preset" "$pattern" "$dir"
    fi
    # shellcheck disable=SC2206 # the pattern is a glob on purpose
    found=("$dir"/$pattern)
    if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
        echo "release: $preset made no single $pattern in $dir" >&2
        exit 1
    fi
    cp "${found[0]}" "$dist/"
    made+=("$(basename "${found[0]}")")
done

(cd "$dist" && sha256sum "${made[@]}" >SHA256SUMS)
echo "release: $dist"
(cd "$dist" && ls -l "${made[@]}" SHA256SUMS && cat SHA256SUMS)
