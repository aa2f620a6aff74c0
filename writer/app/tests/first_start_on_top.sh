#!/usr/bin/env bash
# The first start and the help of a dialog as a user meets them, under a virtual X server with a window manager:
# the writer started with nothing set plays the demo alone and in front (the start's tips window gone), then the
# tips window comes in front, then the quick-start box; each is the active window and on top of the stack. Then
# F1 in Format > Styles... opens the help in front of the dialog, which stays open behind it. Pictures go to
# <out-dir>. Usage: first_start_on_top.sh <penmoor> <shipped folder> <out-dir>. Fails when a tool is missing:
# scripts/setup installs them.
set -euo pipefail
exe=$1
shipped=$2
out=$3
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop
mkdir -p "$out"
export PENMOOR_HOME="$work/program"
export PM_RESOURCES="$shipped"
unset QT_QPA_PLATFORM

# inFront <window> <what> <picture name>: the window becomes the active one and the top of the stack (the screen
# kept as <picture name>.png); waited for, however long a busy machine takes.
stackTop() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -1; }
inFront() {
    activeWindow "$1" || true
    local active top
    for _ in $(seq 300); do
        top=$(stackTop)
        [ $((top)) -eq $(($1)) ] && break
        sleep 0.1
    done
    active=$(xdotool getactivewindow 2>/dev/null || echo 0)
    check "$2 is the active window (active: $active, $2: $1)" "[ \$((active)) -eq $(($1)) ]"
    check "$2 is on top of the stack (top: $top)" "[ \$((top)) -eq $(($1)) ]"
    import -window root "$out/$3.png"
}

# tips: a visible tips window, the start's ("Loading in progress", then "Tips") or the welcome's.
tips() { xdotool search --onlyvisible --name '^(Tips|Loading in progress)' 2>/dev/null | head -1 || true; }

QT_QPA_PLATFORM=xcb "$exe" >"$work/said.txt" 2>&1 &
pid=$!
demo=$(window '^Demo')
check "the first start plays the demo" '[ -n "$demo" ]'
[ -n "$demo" ] || exit 1
sleep 1
check "no tips window stands over the demo" '[ -z "$(tips)" ]'
inFront "$demo" "the demo" penmoor_first_demo

press "$demo" Escape
welcome=$(window '^Tips')
check "stopping the demo brings the tips" '[ -n "$welcome" ]'
[ -n "$welcome" ] || exit 1
check "the quick-start box waits for the tips" '[ -z "$(xdotool search --onlyvisible --name "^Information" 2>/dev/null)" ]'
inFront "$welcome" "the tips window" penmoor_first_tips

press "$welcome" alt+c
box=$(window '^Information')
check "closing the tips brings the quick-start box" '[ -n "$box" ]'
[ -n "$box" ] || exit 1
check "one tips window only" '[ -z "$(tips)" ]'
inFront "$box" "the quick-start box" penmoor_first_box
press "$box" Return
sleep 0.5

main=$(window 'Quillmere - ')
check "the main window is left" '[ -n "$main" ]'
[ -n "$main" ] || exit 1
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 284 10 click 1
menuShown "$pid" || { echo "FAILED: the Format menu did not open" >&2; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 310 75 click 1 # "Styles...", the third item
styles=$(window '^Styles')
check "Format > Styles... opens the styles dialog" '[ -n "$styles" ]'
[ -n "$styles" ] || exit 1
press "$styles" F1
help=$(window 'Window:"Help"')
check "F1 in the styles dialog opens the help" '[ -n "$help" ]'
[ -n "$help" ] || exit 1
inFront "$help" "the help" penmoor_dialog_help
check "the styles dialog stays open" '[ -n "$(xdotool search --onlyvisible --name "^Styles" 2>/dev/null)" ]'

[ $failed -eq 0 ] && echo "first start pictures: $out/penmoor_first_*.png"
exit $failed
