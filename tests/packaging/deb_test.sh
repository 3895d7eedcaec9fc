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
