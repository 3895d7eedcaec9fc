#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# The lint stage: clang-format and clang-tidy on the C++ sources, shellcheck on the shell
# scripts, pyflakes on the Python, reuse on the licence and copyright of every file. Every
# check runs; each finding is printed, and the stage fails when there is one.
#
# clang-tidy (checks in .clang-tidy) reads the compile commands of the default build
# (build/default, configured here when need be) for the Linux sources, and those of a MinGW
# tree that is configured, never built (build/lint-windows), for the Windows halves of the
# program; it checks again only what changed since a clean check. The Windows halves of the
# tests need a Windows test build and are left out; bench/ and fuzz/ have presets of their own
# and get clang-format only.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

need_packages clang-format clang-tidy shellcheck pyflakes3 cmake g++ libgtest-dev python3 \
    g++-mingw-w64-x86-64-posix reuse

failed=()
check() {
    local name=$1
    shift
    echo "== lint: $name"
    "$@" || failed+=("$name")
}

# The project's files, tracked or new (not ignored), with these name patterns, each ended by a
# NUL byte: a path may hold spaces, quotes or any other character but NUL, so every list of
# files here is NUL-separated and every xargs takes it with -0.
files() { git ls-files -z --cached --others --exclude-standard -- "$@" | sort -zu; }

# The sources of a compile_commands.json under src/, standin/ and tests/, NUL-separated.
sources_of() {
    python3 - "$1" "$PWD" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    path = entry["file"]
    if path.startswith(tuple(f"{sys.argv[2]}/{top}/" for top in ("src", "standin", "tests"))):
        print(path, end="\0")
PY
}

# tidy DB [EXTRA-ARG...] < FILES (NUL-separated): clang-tidy on each file, side by side; a
# file's findings are printed together, once it is done. A file found clean is not checked again
# until it, a header of the project, the compile commands, the checks or clang-tidy change: its
# key (all of these hashed) is kept in build/lint-cache.
tidy() {
    local db=$1
    shift
    # The checkout's path, its regular-expression characters escaped (a path may hold + or .).
    local here
    here=$(printf '%s' "$PWD" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
    local args=(-p "$db" --quiet --header-filter="^$here/(src|standin|tests)/")
    local extra
    for extra in "$@"; do args+=("--extra-arg=$extra"); done
    local cache=build/lint-cache common
    mkdir -p "$cache"
    common=$({
        clang-tidy --version
        printf '%s\n' "${args[@]}"
        cat .clang-tidy "$db/compile_commands.json"
        files "src/*.h" "standin/*.h" "tests/*.h" | xargs -0 cat
    } | sha256sum)
    # shellcheck disable=SC2016 # the command line is for the bash that xargs starts
    CACHE=$cache COMMON=$common xargs -0 -r -P "$(jobs)" -n 1 bash -c '
        key=$(cat <(echo "$COMMON") "${!#}" | sha256sum | cut -d" " -f1)
        [ ! -e "$CACHE/$key" ] || exit 0
        out=$(clang-tidy "$@" 2>&1) || { grep -v " warnings\? generated\.$" <<<"$out"; exit 1; }
        touch "$CACHE/$key"' _ "${args[@]}"
}

# The MinGW include folders for clang: GCC's C++ library and the Windows headers, not GCC's
# own include folders, whose intrinsics clang does not understand.
mingw_includes() {
    echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
        sed -n '/#include <...> search starts here:/,/End of search list/{s/^ //p}' |
        grep -v -E '/gcc/x86_64-w64-mingw32/[^/]+/include(-fixed)?$' |
        while IFS= read -r dir; do realpath -m "$dir"; done
}

check_tidy() {
    cmake --preset default >/dev/null
    cmake --no-warn-unused-cli -S . -B build/lint-windows -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DHWSUMMARY_TESTS=OFF \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    local linux=() windows=() status=0
    mapfile -d '' linux < <(sources_of build/default/compile_commands.json | sort -z)
    mapfile -d '' windows < <(comm -z -13 <(printf '%s\0' "${linux[@]}") \
        <(sources_of build/lint-windows/compile_commands.json | sort -z))
    [ ${#linux[@]} -eq 0 ] || printf '%s\0' "${linux[@]}" | tidy build/default || status=1
    local includes=(--target=x86_64-w64-mingw32) dir
    while IFS= read -r dir; do includes+=("-isystem$dir"); done < <(mingw_includes)
    [ ${#windows[@]} -eq 0 ] ||
        printf '%s\0' "${windows[@]}" | tidy build/lint-windows "${includes[@]}" || status=1
    return $status
}

check_format() { files "*.cpp" "*.h" | xargs -0 clang-format --dry-run -Werror; }

# Scripts: the .sh files, the launcher's template and any other file that starts with a shell's
# #!; shellcheck follows what they source, from the top of the tree.
check_shell() {
    {
        files "*.sh" "*.sh.in"
        files | while IFS= read -r -d '' f; do
            if [ -f "$f" ] && head -n 1 "$f" | grep -q -a -E '^#!.*/(env )?(ba)?sh( |$)'; then
                printf '%s\0' "$f"
            fi
        done
    } | sort -zu | xargs -0 shellcheck -x
}

check_python() { files "*.py" | xargs -0 pyflakes3; }

# REUSE: every file states its licence and copyright, in an SPDX header or, for a file whose
# format has no room for one, in .reuse/dep5. scripts/spdx_headers.py adds the missing headers.
check_reuse() {
    reuse lint -q && return 0
    reuse lint | sed -n '/^# MISSING/,/^# SUMMARY/p'
    echo "lint: add the headers with python3 scripts/spdx_headers.py (or a .reuse/dep5 line)" >&2
    return 1
}

check clang-format check_format
check clang-tidy check_tidy
check shellcheck check_shell
check pyflakes check_python
check reuse check_reuse

if [ ${#failed[@]} -gt 0 ]; then
    echo "lint: findings from ${failed[*]}" >&2
    exit 1
fi
echo "lint: clean"
