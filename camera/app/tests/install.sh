#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, then the installed Vigilo on a private session bus: the install registered
# the extender it put beside the program, and the program loads it from there (its menu item is in the View menu);
# the installed vigilo-regsvr refuses a library outside the add-in folders; the README's steps for an add-in of
# one's own put it where the program looks, which follows XDG_DATA_HOME.
# Usage: install.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The program is killed at the end, so its temporary folders cannot go with it: they go with $work.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
unset VIGILO_HOME
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for file in bin/vigilo bin/vigilo-regsvr bin/tessel lib/vigilo/AddIns/extender.so; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

cp "$prefix/lib/vigilo/AddIns/extender.so" "$work/elsewhere.so"
if "$prefix/bin/vigilo-regsvr" "$work/elsewhere.so" 2>"$work/refused.txt"; then
    echo "vigilo-regsvr registered a library outside the add-in folders" >&2
    exit 1
fi
grep -q "is not in Vigilo's add-in folder" "$work/refused.txt"

bus_call() {
    dbus-send --session --print-reply --dest=org.corvane.Vigilo "$@"
}
export -f bus_call
export prefix
dbus-run-session -- bash -c '
    set -euo pipefail
    QT_QPA_PLATFORM=offscreen VIGILO_SYNTHETIC=1 "$prefix/bin/vigilo" /nowizard &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    for _ in $(seq 100); do
        bus_call /ZintraApp org.corvane.Vigilo.ZintraApp.AppPath >/dev/null 2>&1 && break
        sleep 0.2
    done
    count=$(bus_call /ZintraApp/AddIns org.corvane.Vigilo.AddIns.Count)
    echo "$count" | grep -q "int32 1" || { echo "add-ins loaded: $count" >&2; exit 1; }
    about=$(bus_call /ZintraApp/AddIns org.corvane.Vigilo.AddIns.AddIn int32:0)
    echo "$about" | grep -q "RizoziDora.Vezuro" || { echo "add-in 0 tells nothing of itself: $about" >&2; exit 1; }
    viewer=$(bus_call /ZintraApp org.corvane.Vigilo.ZintraApp.MenuExists "string:View|Task Message Viewer")
    echo "$viewer" | grep -q "boolean true" || { echo "the viewer is not in the View menu" >&2; exit 1; }
'

# The README's steps as they stand there, the installation above in place of ~/opt/vigilo, with XDG_DATA_HOME (set
# above) away from ~/.local/share.
readme="$(dirname "$0")/../../../README.md"
steps=$(awk '/^## Adding an add-in to Vigilo/ { on = 1 } on && /^```sh/ { code = 1; next } code && /^```/ { exit } code' \
    "$readme" | grep -v '^cmake --install' | sed "s|~/opt/vigilo|$prefix|g")
[ -n "$steps" ] || { echo "the README holds no steps for an add-in" >&2; exit 1; }
cp "$prefix/lib/vigilo/AddIns/extender.so" "$work/my-addin.so"
(cd "$work" && bash -euo pipefail -c "$steps") || { echo "the README's steps failed" >&2; exit 1; }
[ -e "$XDG_DATA_HOME/vigilo/AddIns/my-addin.so" ] || { echo "the README's steps put the add-in elsewhere" >&2; exit 1; }

echo "installed into $prefix, and the installed program loaded the add-in from there"
