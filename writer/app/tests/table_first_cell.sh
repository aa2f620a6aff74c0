#!/usr/bin/env bash
# A new table as an author makes it, under a virtual X server with a window manager: a click on Insert, a click on
# "Table...", Enter in the New table dialog, then "Month", Tab, "Sales" typed, Tab and "!" after the page's last
# word, and Ctrl+S. The words are in the table's first two cells of the saved page and "!" ends the page: the
# keyboard focus never left the page. The window manager matters here: it hands the window back only after the dialog is gone, so the caret's cell
# has to be the page's current box by then. Pictures go to <out-dir>.
# Usage: table_first_cell.sh <penmoor> <fixture maker> <out-dir>. Fails when a tool is missing: scripts/setup
# installs them.
set -euo pipefail
exe=$1
maker=$2
out=$3
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop
mkdir -p "$out"
export PENMOOR_HOME="$work/program"
# No shipped documents: the demo an installed writer plays at its first start would stand in front of the window.
export PM_RESOURCES="$work/resources"
mkdir -p "$PM_RESOURCES"
unset QT_QPA_PLATFORM
book="$work/fixture.vek"
QT_QPA_PLATFORM=offscreen "$maker" "$book"

startWindow 'fixture' "$exe" "$book"

# Insert > "Table...": the menu's title, then its item (the eighth), both by the mouse.
xdotool mousemove --window "$main" 229 10 click 1
menuShown "$pid" || { echo "FAILED: the Insert menu did not open" >&2; exit 1; }
sleep 0.5
import -window root "$out/penmoor_insert_menu.png"
xdotool mousemove --window "$main" 258 229 click 1
dialog=$(window '^New table')
check "Insert > Table... opens the New table dialog" '[ -n "$dialog" ]'
[ -n "$dialog" ] || exit 1
sleep 0.5
press "$dialog" Return
check "the window manager gives the main window back after the dialog" 'activeWindow "$main"'

# What the author types goes where the keyboard focus is: no window is activated in between.
xdotool type --delay 60 Month
xdotool key Tab
xdotool type --delay 60 Sales
sleep 0.5
import -window root "$out/penmoor_table_typed.png"
# Tab in the page's own text, after its last word (a click right of the line's end), keeps the keys in the page.
xdotool mousemove --window "$main" 800 263 click 1
sleep 0.3
xdotool key Tab
xdotool type --delay 60 '!'
check "the main window is still the active one" "[ \"\$(xdotool getactivewindow)\" = \"$main\" ]"
before=$(stat -c %Y.%i "$book")
xdotool key ctrl+s
for _ in $(seq 100); do
    [ "$(stat -c %Y.%i "$book")" != "$before" ] && break
    sleep 0.1
done
check "Ctrl+S saves the document" '[ "$(stat -c %Y.%i "$book")" != "$before" ]'
sleep 0.5

# The stored page with its style and object tags left out: the cells' words each end with the cell's "<T>".
stored=$("$maker" --pages "$book" | head -1)
cells=$(printf '%s' "$stored" | sed 's/<[^T>][^>]*>//g')
echo "stored page: $stored"
check "\"Month\" and \"Sales\" are the first two cells' words (stored: $cells)" \
    '[[ $cells == Month\<T\>Sales\<T\>* ]]'
check "Tab in the page's text keeps the keys in the page" '[[ $cells == *"reader sees it.!" ]]'

[ $failed -eq 0 ] && echo "new table pictures: $out/penmoor_table_typed.png"
exit $failed
