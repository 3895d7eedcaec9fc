#!/usr/bin/env bash
# The Debian package, as a user gets it: built with the deb presets, checked by lintian (errors
# and warnings fail; the overrides it carries are shown), its contents and fields, its Depends
# against dpkg-shlibdeps, then unpacked outside /usr and its launcher run there.
#
#   bash tests/packaging/deb_test.sh                  (from the top of the source tree)
#   bash tests/packaging/deb_test.sh deb-arm64 arm64  (a cross-built package: PRESET ARCH)
#
# A package of another architecture is checked the same way up to the run; its programs run
# under qemu-user in tests/packaging/arm64_test.sh.
set -euo pipefail
. scripts/lib.sh
. tests/packaging/four_lines.sh

preset=${1:-deb}
arch=${2:-$(dpkg --print-architecture)}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(jobs)" >/dev/null
cpack --preset "$preset" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/$preset/CMakeCache.txt")
deb=build/$preset/hwsummary_${version}_$arch.deb
[ -f "$deb" ] || { echo "no package $deb" >&2; exit 1; }

fail() { echo "deb: $*" >&2; exit 1; }

# lintian says it runs as root; that line is not a finding. The overridden tags, each with its
# reason in the package's overrides, are shown after the verdict.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'root privileges' >&2)
lintian --show-overrides "$deb" 2>/dev/null | grep '^O:' || true

# Folders are 0755 whatever the builder's umask was.
odd=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print $1, $6}')
[ -z "$odd" ] || fail "folders not 0755: $odd"

# Built-Using names the Debian sources of the C library and GCC's runtime the programs carry:
# those of this machine's development packages for the architecture (the cross ones for
# another), each with its version.
built_using=$(dpkg-deb -f "$deb" Built-Using)
gcc_major=$(gcc -dumpversion | cut -d. -f1)
suffix=
[ "$arch" = "$(dpkg --print-architecture)" ] || suffix=-$arch-cross
for dev in "libc6-dev$suffix" "libstdc++-$gcc_major-dev$suffix"; do
    source=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$dev")
    grep -qF "$source" <<<"$built_using" || fail "Built-Using \"$built_using\" lacks $source"
done
echo "deb: Built-Using: $built_using"

# The copyright file: a stanza for each statically included part, with the glibc version
# inside and where its source is.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/hwsummary/copyright)
glibc=$(dpkg-query -W -f='${Version}' "libc6-dev$suffix" | sed 's/-[^-]*$//')
for text in "License: LGPL-2.1+" "License: GPL-3+ with GCC-exception-3.1 exception" \
    "GCC RUNTIME LIBRARY EXCEPTION" "The GNU C Library $glibc is inside" "apt-get source glibc="; do
    grep -qF "$text" <<<"$copyright" || fail "the copyright file lacks \"$text\""
done

# The programs are stripped; the -dbgsym package beside the package holds their symbols
# under their build IDs, where debuggers look them up.
ddeb=build/$preset/hwsummary-dbgsym_${version}_$arch.ddeb
[ -f "$ddeb" ] || fail "no debug symbols package $ddeb"
lintian --fail-on error,warning "$ddeb" 2> >(grep -v 'root privileges' >&2)
debug_files=$(dpkg-deb -c "$ddeb" | awk '{print $6}')
members=$(mktemp -d)
dpkg-deb -x "$deb" "$members"
for program in hwsummary powershell; do
    path=$members/usr/libexec/hwsummary/$program
    file -b "$path" | grep -q ', stripped' || fail "$program is not stripped"
    id=$(LC_ALL=C readelf -n "$path" | sed -n 's/^ *Build ID: //p')
    grep -qxF "./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$debug_files" ||
        fail "$ddeb holds no symbols for $program (build ID $id)"
done
rm -rf "$members"
echo "deb: stripped programs, their symbols in $ddeb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/hwsummary ./usr/libexec/hwsummary/hwsummary \
    ./usr/libexec/hwsummary/powershell ./usr/share/doc/hwsummary/README.md \
    ./usr/share/doc/hwsummary/copyright ./usr/share/doc/hwsummary/changelog.gz \
    ./usr/share/man/man1/hwsummary.1.gz ./usr/share/man/zh_CN/man1/hwsummary.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
grep -q '^\./usr/bin/powershell' <<<"$contents" && fail "a powershell is in /usr/bin"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section is not utils"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture is not $arch"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"

# The control's Depends must be what dpkg-shlibdeps finds in the programs (nothing while they
# are static). It wants a debian/control in its working folder, not read for this.
mkdir -p "$scratch/root/debian"
: >"$scratch/root/debian/control"
found=$(cd "$scratch/root" && dpkg-shlibdeps -O --warnings=0 \
    usr/libexec/hwsummary/hwsummary usr/libexec/hwsummary/powershell 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
rm -r "$scratch/root/debian"
[ "$(dpkg-deb -f "$deb" Depends)" = "$found" ] ||
    fail "Depends is \"$(dpkg-deb -f "$deb" Depends)\", dpkg-shlibdeps finds \"$found\""
echo "deb: Depends \"$found\", as dpkg-shlibdeps finds"

if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    echo "deb: $deb (its programs run under qemu-user in arm64_test.sh)"
    exit 0
fi

# The unpacked launcher finds the tool and the stand-in beside itself, wherever it lies, with
# no powershell on PATH and another working folder.
out=$(cd / && PATH=/usr/bin:/bin four_lines "$scratch/root/usr/bin/hwsummary")
printf "%s\n" "$out"
check_four_lines "$out" || fail "the unpacked launcher did not print the banner and three lines"
echo "deb: $deb"
