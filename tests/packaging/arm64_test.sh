#!/usr/bin/env bash
# The arm64 programs under qemu-user, on this (x86-64) machine: the arm64 test build's GoogleTest
# suites (the stand-in's fixture tests and the tool's unit tests), then the arm64 package's tool
# and stand-in on an ARM fixture machine as a person runs it: banner first, three lines, two
# Enters.
#
#   bash tests/packaging/arm64_test.sh   (after tests/packaging/deb_test.sh deb-arm64 arm64)
#
# Every arm64 program runs through qemu-aarch64-static, started explicitly: no binfmt_misc
# handler is registered, so nothing of the system changes. The Python suites are left out
# (test preset arm64): they start the arm64 programs directly. So is the tool's own start of
# powershell: here it starts a host shell script that runs the stand-in under qemu in turn.
set -euo pipefail
. scripts/lib.sh
. tests/packaging/four_lines.sh

fail() { echo "arm64: $*" >&2; exit 1; }
qemu=(qemu-aarch64-static)

cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$(jobs)"
ctest --preset arm64 -j "$(jobs)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/deb-arm64/CMakeCache.txt)
deb=build/deb-arm64/hwsummary_${version}_arm64.deb
[ -f "$deb" ] || fail "no package $deb"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
private=$scratch/root/usr/libexec/hwsummary

# An ARM machine: the processors of a device-tree phone SoC (three clusters of Cortex cores,
# each of which the kernel gives as a package) with the laptop fixture's memory modules and
# disk, written by the arm64 fixture writers.
machine=$scratch/machine
"${qemu[@]}" build/arm64/standin/standin_make_fixture laptop "$machine"
rm -r "$machine/sys/devices/system/cpu" "$machine/proc/cpuinfo"
"${qemu[@]}" build/arm64/standin/standin_make_cpu_fixture phone "$machine"

# What the tool finds first on PATH as powershell: the package's stand-in under qemu, reading
# the fixture machine.
mkdir "$scratch/bin"
cat >"$scratch/bin/powershell" <<EOF
#!/bin/sh
HWSUMMARY_STANDIN_ROOT='$machine' exec qemu-aarch64-static '$private/powershell' "\$@"
EOF
chmod 755 "$scratch/bin/powershell"

# qemu-user now and then hangs a process that a threaded program forks (about one run in 150
# here): the child stops inside qemu before it runs the stand-in, so that query never ends and
# its line never comes. That is qemu's, not the tool's: the hung child is killed and the run
# made once more, at most three times in all, each retry said in the log.
for attempt in 1 2 3; do
    out=$(cd / && PATH="$scratch/bin:/usr/bin:/bin" FOUR_LINES_WAIT=30 \
        four_lines qemu-aarch64-static "$private/hwsummary")
    printf '%s\n' "$out"
    check_four_lines "$out" && break
    pkill -KILL -f "qemu-aarch64-static $private/" || true
    [ "$attempt" -lt 3 ] || fail "the arm64 tool did not print the banner and three lines"
    echo "== arm64: a line did not come under qemu-user (a forked child hung there); once more"
done
for line in "CPU:1 * ARM Cortex-A510 + ARM Cortex-A715 + ARM Cortex-A710 + ARM Cortex-X3 8核 8线程" \
    "Memory:8GB 3200Mhz DDR4,8GB 3200Mhz DDR4" "Disk:476GB SSD"; do
    grep -qxF "$line" <<<"$out" || fail "no line \"$line\""
done
echo "arm64: $deb runs under qemu-user"
