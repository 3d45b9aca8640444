# Sourced by the benchmark scripts: installs Debian's glabels, their comparison, when it is
# missing. A failed install leaves the comparison out; the argument names what is measured.
ensure_glabels() {
    command -v glabels-3 >/dev/null && return 0
    echo "Installing glabels for the comparison..." >&2
    local sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends glabels >&2 \
        || echo "glabels could not be installed; measuring $1 alone." >&2
}
