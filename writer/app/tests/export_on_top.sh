#!/usr/bin/env bash
# The Export dialog as a user meets it: the writer on a small document under a virtual X server with a window
# manager. File > "Save other formats / export pages..." opens the Export dialog, which must be the active window,
# on top of the window stack and transient for the main window, while the page behind it stays drawn. Pictures go
# to <out-dir>. Usage: export_on_top.sh <penmoor> <fixture maker> <out-dir>. Fails when a tool is missing:
# scripts/setup installs them.
set -euo pipefail
exe=$1
maker=$2
out=$3
for tool in xvfb-run openbox xdotool xprop import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
if [ -z "${PM_UNDER_X:-}" ]; then
    exec env PM_UNDER_X=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $wm $pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
mkdir -p "$out"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export PENMOOR_HOME="$work/program"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=offscreen "$maker" "$work/fixture.vek"

failed=0
check() {
    if ! eval "$2"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}

# window <title pattern>: the id of the visible window whose title matches, once it shows.
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1 || true
}

# colours <window> <picture>: the number of colours in a band across the left half of the window's page area,
# where the page's first line of words is, as the screen shows it (a page put away is one plain grey).
colours() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    convert "$2" -crop "$((WIDTH / 2))x$((HEIGHT / 10))+$((X + 10))+$((Y + HEIGHT / 4))" +repage -format %k info:
}

# fileMenu <keys...>: the File menu opened with a click on its title, then the keys (an item's underlined
# letter, and Return when another item shares it).
fileMenu() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove --window "$main" 20 10 click 1
    sleep 0.3
    xdotool key "$@"
}

QT_QPA_PLATFORM=xcb "$exe" "$work/fixture.vek" >"$work/said.txt" 2>&1 &
pid=$!
main=$(window 'fixture')
check "the main window shows" '[ -n "$main" ]'
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1 # let the page settle
import -window root "$out/penmoor_before_export.png"

fileMenu x
export_=$(window '^Export$')
check "File > Save other formats / export pages... opens the Export dialog" '[ -n "$export_" ]'
sleep 0.5 # let it paint before the picture
import -window root "$out/penmoor_export_dialog.png"
active=$(xdotool getactivewindow 2>/dev/null || echo none)
check "the Export dialog is the active window (active: $active)" '[ "$active" = "$export_" ]'
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -1)
check "the Export dialog is on top of the stack (top: $top)" '[ $((top)) -eq $((export_)) ]'
transient=$(xprop -id "$export_" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
check "the Export dialog belongs to the main window (transient for: $transient)" \
    '[ -n "$transient" ] && [ $((transient)) -eq $((main)) ]'

# The page behind stays drawn: the dialog moved aside, the page's words show.
xdotool windowmove "$export_" 700 560
sleep 0.5
import -window root "$out/penmoor_export_aside.png"
n=$(colours "$main" "$out/penmoor_export_aside.png")
check "the page behind the dialog is drawn ($n colours)" '[ "$n" -gt 8 ]'

xdotool windowactivate --sync "$export_" 2>/dev/null || true
xdotool key Escape
sleep 0.5
check "Escape closes the Export dialog" '[ -z "$(xdotool search --onlyvisible --name "^Export\$" 2>/dev/null)" ]'

# Save as: its file dialog is in front of the window too, and the page behind it stays drawn.
fileMenu a Return
save=$(window '^Save')
check "File > Save as... opens a file dialog" '[ -n "$save" ]'
sleep 0.5
active=$(xdotool getactivewindow 2>/dev/null || echo none)
check "the file dialog is the active window (active: $active)" '[ "$active" = "$save" ]'
xdotool windowmove "$save" 700 560
sleep 0.5
import -window root "$out/penmoor_saveas_aside.png"
n=$(colours "$main" "$out/penmoor_saveas_aside.png")
check "the page behind the file dialog is drawn ($n colours)" '[ "$n" -gt 8 ]'
xdotool windowactivate --sync "$save" 2>/dev/null || true
xdotool key Escape

[ $failed -eq 0 ] && echo "export dialog picture: $out/penmoor_export_dialog.png"
exit $failed
