#!/usr/bin/env bash
# SIGTERM and SIGINT (a logout, a shutdown, a service stop, Ctrl+C) end Vigilo and Tessel as their Exit does, and a
# profile switch and a value set over the bus are kept from the moment they are made. Vigilo on a private session
# bus: a new profile is made, then a second one, the first is opened again and given a caption over the bus, and
# the program is killed outright: started again it is on the profile in use, caption and all. Then a real SIGTERM
# and, after another start, SIGINT each end it with 0 (not by the signal), on that profile still. Tessel ends with
# 0 on either signal.
# Usage: endsignal.sh <vigilo> <tessel>
set -euo pipefail
vigilo=$1
tessel=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
unset VIGILO_HOME
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR" "$work/profiles"
export QT_QPA_PLATFORM=offscreen VIGILO_SYNTHETIC=1 vigilo tessel work

# Sends the signal to the program and waits for its end: its exit status must be that of a clean end.
#   ends_cleanly <name> <pid> <signal> <log>
ends_cleanly() {
    kill -"$3" "$2"
    for _ in $(seq 300); do
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$2" 2>/dev/null; then
        kill -9 "$2"
        echo "$1 did not end on SIG$3" >&2
        exit 1
    fi
    status=0
    wait "$2" || status=$?
    [ "$status" -eq 0 ] || { echo "$1 ended with $status on SIG$3" >&2; cat "$4" >&2; exit 1; }
}
export -f ends_cleanly

dbus-run-session -- bash -c '
    set -euo pipefail
    call() {
        dbus-send --session --print-reply --dest=org.corvane.Vigilo "$@"
    }
    settings=org.corvane.Vigilo.Settings
    pid=
    trap "[ -z \"\$pid\" ] || kill -9 \"\$pid\" 2>/dev/null || true" EXIT
    start() {
        "$vigilo" /nowizard >>"$work/vigilo.log" 2>&1 &
        pid=$!
        for _ in $(seq 150); do
            call /ZintraApp org.corvane.Vigilo.ZintraApp.AppPath >/dev/null 2>&1 && break
            sleep 0.2
        done
        call /ZintraApp org.corvane.Vigilo.ZintraApp.Settings >/dev/null
    }
    caption() {
        call /ZintraApp/Settings org.freedesktop.DBus.Properties.Get string:$settings string:Caption
    }

    on_working_profile() {
        shown=$(caption)
        echo "$shown" | grep -q "kept over the bus" || { echo "started again on another profile: $shown" >&2; exit 1; }
    }

    start
    call /ZintraApp org.corvane.Vigilo.ZintraApp.NewUserProfile "string:$work/profiles/Working.wcp" | grep -q true
    call /ZintraApp org.corvane.Vigilo.ZintraApp.NewUserProfile "string:$work/profiles/Empty.wcp" | grep -q true
    call /ZintraApp org.corvane.Vigilo.ZintraApp.OpenUserProfileFile "string:$work/profiles/Working.wcp" \
        | grep -q true
    call /ZintraApp/Settings org.freedesktop.DBus.Properties.Set string:$settings string:Caption \
        "variant:string:kept over the bus" >/dev/null
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true

    start
    on_working_profile
    ends_cleanly vigilo "$pid" TERM "$work/vigilo.log"
    start
    on_working_profile
    ends_cleanly vigilo "$pid" INT "$work/vigilo.log"
'

for signal in TERM INT; do
    "$tessel" >>"$work/tessel.log" 2>&1 &
    pid=$!
    sleep 2
    ends_cleanly tessel "$pid" "$signal" "$work/tessel.log"
done
echo "SIGTERM and SIGINT ended both programs as their Exit does, on the profile in use"
