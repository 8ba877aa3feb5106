# Shared by the set-up scripts: installs the Debian packages that are missing,
# without recommends, running apt-get update first when anything is missing or
# when the caller sets APT_FORCE_UPDATE=1 (for a newly added source list).

if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
else
    sudo_cmd=()
fi

# Prints the packages of the arguments that are not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# Installs the given packages (already known to be missing).
install_packages() {
    if [ "$#" -gt 0 ] || [ "${APT_FORCE_UPDATE:-0}" -eq 1 ]; then
        "${sudo_cmd[@]}" apt-get update -q
    fi
    if [ "$#" -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$@"
    fi
}
