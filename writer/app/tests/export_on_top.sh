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
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop convert
mkdir -p "$out"
export PENMOOR_HOME="$work/program"
# No shipped documents: the demo an installed writer plays at its first start would stand in front of the window.
export PM_RESOURCES="$work/resources"
mkdir -p "$PM_RESOURCES"
unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=offscreen "$maker" "$work/fixture.vek"

# colours <window> <picture>: the number of colours in a band across the left half of the window's page area,
# where the page's first line of words is, as the screen shows it (a page put away is one plain grey).
colours() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    convert "$2" -crop "$((WIDTH / 2))x$((HEIGHT / 10))+$((X + 10))+$((Y + HEIGHT / 4))" +repage -format %k info:
}

# fileMenu <keys...>: the File menu opened with a click on its title, then, once it shows, the keys (an item's
# underlined letter, and Return when another item shares it).
fileMenu() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove --window "$main" 20 10 click 1
    menuShown "$pid" || { echo "FAILED: the File menu did not open" >&2; exit 1; }
    xdotool key "$@"
}

# inFront <dialog> <what> <picture name>: the dialog becomes the active window; moved aside, the page behind it
# shows its words once redrawn (the screen kept as <picture name>.png). Each waits for what it checks, however
# long a busy machine takes.
inFront() {
    activeWindow "$1" || true
    local active
    active=$(xdotool getactivewindow 2>/dev/null || echo none)
    check "$2 is the active window (active: $active)" "[ \"$active\" = \"$1\" ]"
    xdotool windowmove "$1" 700 560
    local n=0
    for _ in $(seq 60); do
        import -window root "$out/$3.png"
        n=$(colours "$main" "$out/$3.png")
        [ "$n" -gt 8 ] && break
        sleep 0.5
    done
    check "the page behind $2 is drawn ($n colours)" "[ $n -gt 8 ]"
}

startWindow 'fixture' "$exe" "$work/fixture.vek"
import -window root "$out/penmoor_before_export.png"

fileMenu x
export_=$(window '^Export$')
check "File > Save other formats / export pages... opens the Export dialog" '[ -n "$export_" ]'
[ -n "$export_" ] || exit 1
sleep 0.5 # let it paint before the picture
import -window root "$out/penmoor_export_dialog.png"
for _ in $(seq 300); do
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -1)
    [ $((top)) -eq $((export_)) ] && break
    sleep 0.1
done
check "the Export dialog is on top of the stack (top: $top)" '[ $((top)) -eq $((export_)) ]'
transient=$(xprop -id "$export_" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
check "the Export dialog belongs to the main window (transient for: $transient)" \
    '[ -n "$transient" ] && [ $((transient)) -eq $((main)) ]'

inFront "$export_" "the Export dialog" penmoor_export_aside

press "$export_" Escape
check "Escape closes the Export dialog" "closed '^Export\$'"

# Save as: its file dialog is in front of the window too, and the page behind it stays drawn.
fileMenu a Return
save=$(window '^Save')
check "File > Save as... opens a file dialog" '[ -n "$save" ]'
[ -n "$save" ] || exit 1
inFront "$save" "the file dialog" penmoor_saveas_aside
press "$save" Escape

[ $failed -eq 0 ] && echo "export dialog picture: $out/penmoor_export_dialog.png"
exit $failed
