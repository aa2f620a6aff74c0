#!/usr/bin/env bash
# SIGTERM (a logout, a shutdown) ends Penmoor as File > Exit does, with nobody there to answer its question about
# unsaved changes: the program must neither wait for an answer nor write changes over the author's file. Under a
# virtual X server with a window manager, text typed into the page as an author types it, then a real SIGTERM:
# - a book with changes: they are in "book-(EmergencySaving).vek" beside it, the book is byte for byte as it was,
#   the program ends with Exit's status and the copy is the last file for the next start;
# - the same with the Page properties dialog open: the dialog goes as Escape closes it, then the same end;
# - a book without changes: no copy, the same end, and the program block ends as after Exit (no crash to report);
# - a new book never saved: the copy goes to the documents folder under a name no file has, the file already there
#   untouched;
# - a copy that cannot be written (the book's folder gone): the program ends all the same and says so.
# Usage: end_signal.sh <penmoor> <fixture maker>. Fails when a tool is missing: scripts/setup installs them.
set -euo pipefail
exe=$1
maker=$2
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop cmp
export PENMOOR_HOME="$work/program"
# No shipped documents: the demo an installed writer plays at its first start would stand in front of the window.
export PM_RESOURCES="$work/resources"
mkdir -p "$PM_RESOURCES" "$HOME/Documents"
unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=offscreen "$maker" "$work/fixture.vek"

# typeInPage <text>: a click right of the end of the cover's text line, then the text typed there.
typeInPage() {
    xdotool mousemove --window "$main" 800 263 click 1
    sleep 0.3
    xdotool type --delay 60 "$1"
    sleep 0.5
}

# stored <name> <value>: the option store holds the value under that name (engine text, as the hive writes it).
stored() {
    grep -qF "\"$1\"=sz:\"$2\"" "$XDG_CONFIG_HOME/corvane-registry/HKEY_CURRENT_USER.reg"
}

# holds <file> <text>: the document file opens and one of its pages holds the text.
holds() {
    [ -f "$1" ] && QT_QPA_PLATFORM=offscreen "$maker" --pages "$1" | grep -q -- "$2"
}

# A new book never saved. A file of that name in the documents folder is not the program's to replace.
mkdir -p "$work/new"
printf 'an earlier copy\n' >"$HOME/Documents/Untitled-(EmergencySaving).vek"
# A name that is no file: the window starts on a new book, without the tips a start without arguments shows.
startWindow '^Untitled' "$exe" "$work/new/none.vek"
typeInPage "Fresh"
endsOnTerm Penmoor "new book"
check "new book: the file already there is untouched" \
    '[ "$(cat "$HOME/Documents/Untitled-(EmergencySaving).vek")" = "an earlier copy" ]'
check "new book: the changes are in a copy of their own in the documents folder" \
    'holds "$HOME/Documents/Untitled-(EmergencySaving) (2).vek" Fresh'
check "new book: the program said where the changes went" \
    'grep -q "saved to .*Untitled-(EmergencySaving) (2).vek" "$work/said.txt"'

# A book with changes, with no window in front and with the Page properties dialog up.
for mode in plain dialog; do
    dir="$work/$mode"
    mkdir -p "$dir"
    cp "$work/fixture.vek" "$dir/book.vek"
    startWindow '^book.vek' "$exe" "$dir/book.vek"
    typeInPage "Typed"
    if [ "$mode" = dialog ]; then
        press "$main" ctrl+F11
        check "dialog: Ctrl+F11 opens the Page properties dialog" '[ -n "$(window "^Page properties$")" ]'
    fi
    endsOnTerm Penmoor "$mode"
    check "$mode: no window is left behind" 'closed "^Page properties$"'
    check "$mode: the book is byte for byte as it was" 'cmp -s "$work/fixture.vek" "$dir/book.vek"'
    check "$mode: the changes are in the emergency copy beside it" 'holds "$dir/book-(EmergencySaving).vek" Typed'
    check "$mode: the next start opens the copy" 'stored LastFile "$dir/book-(EmergencySaving).vek"'
done

# A book without changes: nothing is written but what Exit keeps for the next start.
dir="$work/unchanged"
mkdir -p "$dir"
cp "$work/fixture.vek" "$dir/book.vek"
startWindow '^book.vek' "$exe" "$dir/book.vek"
# "TryRun" is "1" while the program runs; only the end of the program block sets it back.
check "unchanged: the running program is marked running" 'stored TryRun 1'
endsOnTerm Penmoor "unchanged"
check "unchanged: the book is byte for byte as it was" 'cmp -s "$work/fixture.vek" "$dir/book.vek"'
check "unchanged: no copy is written" '[ "$(ls "$dir")" = book.vek ]'
check "unchanged: the program block ended as after Exit, not as a crash the next start reports" 'stored TryRun 0'

# The copy cannot be written: the book's folder is gone and a file stands in its place.
dir="$work/gone"
mkdir -p "$dir"
cp "$work/fixture.vek" "$dir/book.vek"
startWindow '^book.vek' "$exe" "$dir/book.vek"
typeInPage "Lost"
rm -rf "$dir"
printf 'not a folder\n' >"$dir"
endsOnTerm Penmoor "unwritable"
check "unwritable: the program says the changes could not be saved" 'grep -q "could not be saved" "$work/said.txt"'

[ "$failed" -eq 0 ] || { cat "$work/said.txt" >&2; exit 1; }
echo "SIGTERM ended Penmoor as its Exit does, the changes in an emergency copy and the books untouched"
