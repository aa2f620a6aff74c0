# Helpers of the test scripts that use a program as a desktop user would: under a virtual X server with a window
# manager, windows found by their titles, keys typed into the window in front, pictures of the screen. A script
# sources this file, then calls `desktop <tools...> -- "$0" "$@"`, which checks the tools (scripts/setup installs
# them), runs the script again under the X server, and there starts the window manager in a private home.
# Afterwards: $work (removed at the end), `check`, `window`, `press`; $failed is 1 once a check failed.

# desktop <tools...> -- <script> <arguments...>
desktop() {
    local tools=()
    while [ "$1" != "--" ]; do
        tools+=("$1")
        shift
    done
    shift
    for tool in xvfb-run openbox xdotool xprop import "${tools[@]}"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    if [ -z "${PM_UNDER_X:-}" ]; then
        exec env PM_UNDER_X=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$@"
    fi
    work=$(mktemp -d)
    openbox >/dev/null 2>&1 &
    wm=$!
    pid=
    trap 'kill $wm ${pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    failed=0
}

# check <what> <condition>: the condition evaluated; a false one is reported and fails the script at its end.
check() {
    if ! eval "$2"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}

# window <title pattern>: the id of the visible window whose title matches, once it shows (empty after 30 s).
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1 || true
}

# press <window> <keys...>: the window brought to the front and the keys typed, as a user would.
press() {
    local target=$1
    shift
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    xdotool key "$@"
}
