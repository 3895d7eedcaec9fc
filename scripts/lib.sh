# shellcheck shell=bash
# Shared by the project's scripts: making sure Debian packages are present.

# need_packages PKG...: installs the missing ones with apt-get when running as root; otherwise
# says what to install and fails.
need_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: ${missing[*]}"
        if [ -z "${HWSUMMARY_APT_UPDATED:-}" ]; then
            apt-get update -qq
            export HWSUMMARY_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
    else
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them first, for example: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

# jobs: how many compiles at once; HWSUMMARY_JOBS sets it on a machine shared with other builds.
jobs() { echo "${HWSUMMARY_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# build_saying PRESET WHAT: builds PRESET with its output kept back. One line on the error
# output says what is being built, before a build that has work to do; an up-to-date build
# prints nothing. A failed build shows all it printed.
build_saying() {
    local preset=$1 what=$2 log status=0
    local say="Building $what in build/$preset (the first build takes about a minute)..."
    log=$(mktemp)
    if [ ! -d "build/$preset" ]; then
        echo "$say" >&2
        say=""
    fi
    cmake --preset "$preset" >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ]; then
        cmake --build --preset "$preset" -j "$(jobs)" 2>&1 | while IFS= read -r line; do
            printf '%s\n' "$line" >>"$log"
            case $line in
            *"] Building "* | *"] Linking "* | *"] Generating "*)
                [ -z "$say" ] || echo "$say" >&2
                say=""
                ;;
            esac
        done || status=$?
    fi
    [ $status -eq 0 ] || cat "$log" >&2
    rm -f "$log"
    return $status
}
