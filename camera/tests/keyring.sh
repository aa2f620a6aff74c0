#!/usr/bin/env bash
# Runs a test program on a private session bus with an unlocked GNOME Keyring, in a private home.
# Usage: keyring.sh <program> [arguments]. Fails when gnome-keyring-daemon is missing: scripts/setup installs it.
set -euo pipefail
if ! command -v gnome-keyring-daemon >/dev/null; then
    echo "gnome-keyring-daemon is missing (scripts/setup installs it)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Not exec'd: the shell stays to remove $work once the bus has ended.
dbus-run-session -- bash -c '
    set -euo pipefail
    printf "keyring-test" | gnome-keyring-daemon --unlock --foreground --components=secrets >/dev/null &
    keyring=$!
    trap "kill $keyring 2>/dev/null || true" EXIT
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
        sleep 0.1
    done
    "$@"
' keyring "$@"
