#!/usr/bin/env bash
# What `cmake --install` gives on Linux, from a built tree (default: build/default): the GNU
# layout with nothing at the prefix's top, and a manual page that man renders without a
# warning.
#
#   bash tests/packaging/install_test.sh [BUILD_DIR]      (from the top of the source tree)
set -euo pipefail
build=${1:-build/default}

fail() { echo "install: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
installed=$(cd "$scratch/prefix" && find . -type f -o -type l | sort)
expected=$(sort <<'LIST'
./bin/hwsummary
./libexec/hwsummary/hwsummary
./libexec/hwsummary/powershell
./share/doc/hwsummary/README.md
./share/doc/hwsummary/changelog.gz
./share/doc/hwsummary/copyright
./share/man/man1/hwsummary.1.gz
./share/man/zh_CN/man1/hwsummary.1.gz
LIST
)
[ "$installed" = "$expected" ] ||
    fail "installed files differ from the GNU layout:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"

# The manual page as installed, rendered as man shows it; any warning of groff fails.
page=$scratch/prefix/share/man/man1/hwsummary.1.gz
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>"$scratch/warnings")
[ ! -s "$scratch/warnings" ] || fail "man warns about hwsummary.1:"$'\n'"$(cat "$scratch/warnings")"
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' ENVIRONMENT EXAMPLES 'SEE ALSO' COPYRIGHT; do
    grep -qx "$section" <<<"$rendered" || fail "hwsummary.1 has no $section section"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "hwsummary $version" <<<"$rendered" || fail "hwsummary.1 does not name version $version"
echo "install: GNU layout, hwsummary.1 renders without warnings"
