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

jobs() { nproc 2>/dev/null || echo 2; }
