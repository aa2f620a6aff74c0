# Helpers of the test scripts that use a program as a desktop user would: under a virtual X server with a window
# manager, windows found by their titles, keys typed into the window in front, pictures of the screen. A script
# sources this file, then calls `desktop <tools...>`, which checks the tools (scripts/setup installs them), starts
# a private X server and there the window manager, in a private home with a private TMPDIR.
# Afterwards: $work (removed at the end), `check`, `window`, `startWindow`, `activeWindow`, `closed`, `press`,
# `menuShown`, `endsOnTerm`; $failed is 1 once a check failed. Each waits for what it names, polled, never for a fixed time: a
# busy machine makes them slower, not wrong.

# xserver: a virtual X server of its own, on a display number the server picks itself (so test scripts started
# side by side never share or fight over one); DISPLAY is set to it, $xpid is its process.
xserver() {
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
    local said
    said=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$said" 2>/dev/null &
    xpid=$!
    for _ in $(seq 300); do
        [ "$(wc -l <"$said")" -ge 1 ] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(head -1 "$said")
    rm -f "$said"
    [ -n "$number" ] || { echo "the virtual X server did not start" >&2; exit 1; }
    export DISPLAY=":$number"
}

# desktop <tools...>: the tools checked, then a private X server, a window manager and a private home.
desktop() {
    for tool in openbox xdotool xprop xwininfo import "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    work=$(mktemp -d)
    xpid=
    wm=
    pid=
    trap 'kill ${wm:-} ${pid:-} 2>/dev/null || true; kill ${xpid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
    xserver
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    export XDG_RUNTIME_DIR="$work/runtime"
    # A program still running at the end is killed and cannot remove its temporary folders: they go with $work.
    export TMPDIR="$work/tmp"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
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
# Polled rather than waited on with xdotool's --sync: a window closing while xdotool walks the tree ends that
# xdotool with an X error, which must not end the wait.
window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 0
}

# startWindow <title pattern> <program> <arguments...>: the program started on the X server, its process in $pid
# and, once it shows, its window in $main, brought to the front and given a second to settle. The script ends
# failed when no such window shows.
startWindow() {
    local title=$1
    shift
    QT_QPA_PLATFORM=xcb "$@" >"$work/said.txt" 2>&1 &
    pid=$!
    main=$(window "$title")
    check "the main window shows" '[ -n "$main" ]'
    [ -n "$main" ] || exit 1
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 1 # let the page settle
}

# activeWindow <window>: waits until the window manager made the window the active one (false after 30 s).
activeWindow() {
    for _ in $(seq 300); do
        [ "$(xdotool getactivewindow 2>/dev/null || echo 0)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# closed <title pattern>: waits until no visible window's title matches (false after 30 s).
closed() {
    for _ in $(seq 300); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
    return 1
}

# menuShown <process>: waits until a menu of the process shows: a visible window of its own that the window
# manager does not place (false after 30 s). A key typed before the menu holds the keyboard would go to the window
# beneath it.
menuShown() {
    local w
    for _ in $(seq 300); do
        for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
            xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
        done
        sleep 0.1
    done
    return 1
}

# press <window> <keys...>: the window brought to the front and the keys typed, as a user would.
press() {
    local target=$1
    shift
    xdotool windowactivate --sync "$target" 2>/dev/null || true
    xdotool key "$@"
}

# endsOnTerm <program> <case>: a real SIGTERM to $pid; the program must be gone within the hang guard (30 s,
# polled), with status 0, the status of its Exit. One still there is killed, after `onHang <case>` when the script
# defines it to look at what holds the end back.
endsOnTerm() {
    kill -TERM "$pid"
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        ! declare -F onHang >/dev/null || onHang "$2"
        kill -9 "$pid"
        wait "$pid" 2>/dev/null || true
        pid=
        echo "FAILED: $2: $1 did not end on SIGTERM" >&2
        failed=1
        return
    fi
    local status=0
    wait "$pid" || status=$?
    pid=
    check "$2: $1 ends with the status of its Exit (got $status)" "[ $status -eq 0 ]"
}
