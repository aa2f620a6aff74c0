#!/usr/bin/env bash
# The stub as a desktop starts it: under a virtual X server with a window manager, a package of the real stub is
# started with no terminal. Accepted through its window, it unpacks and starts the named program; refused, it says
# so in a message box and leaves nothing; a broken package says why. Pictures of the windows go to <out-dir>.
# Usage: spoolix_window.sh <spoolix> <out-dir>. Fails when a tool is missing: scripts/setup installs them.
set -euo pipefail
stub=$1
out=$2
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop zip
mkdir -p "$out"
export QT_QPA_PLATFORM=xcb

# A little-endian 32-bit number as four bytes.
le32() {
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
    printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}

# package <name> <files...>: the stub, the total length, a zero word and the zip of the files in $work/<name>.
package() {
    local name=$1
    shift
    (cd "$work/$name" && zip -q -9 "../$name.zip" "$@")
    local stubSize zipSize
    stubSize=$(stat -c %s "$stub")
    zipSize=$(stat -c %s "$work/$name.zip")
    {
        cat "$stub"
        le32 $((stubSize + 8 + zipSize))
        le32 0
        cat "$work/$name.zip"
    } >"$work/$name.exe"
    chmod 755 "$work/$name.exe"
}

mkdir -p "$work/book"
cat >"$work/book/Run.sh" <<'SCRIPT'
#!/bin/sh
printf '%s|%s|%s\n' "$(basename "$0")" "$1" "$2" > "$STARTED"
pwd >> "$STARTED"
SCRIPT
printf 'a=Run.sh /INIT my book.vek\r\nYou may read this ebook and give it to friends.\r\n' >"$work/book/!!licenseE.txt"
printf 'the document' >"$work/book/my book.vek"
package book Run.sh '!!licenseE.txt' 'my book.vek'
mkdir -p "$work/broken"
cp "$work/book/Run.sh" "$work/broken/"
package broken Run.sh

# start <case> <package>: the package started in the background with a private TMPDIR and no terminal.
start() {
    mkdir -p "$work/$1/tmp"
    STARTED="$work/$1/started.txt" TMPDIR="$work/$1/tmp" setsid "$work/$2.exe" </dev/null >"$work/$1/said.txt" 2>&1 &
    pid=$!
}

# nothingInstalled <case>: the message box closed with Return; the stub ends in failure and leaves nothing.
nothingInstalled() {
    press "$box" Return
    rc=0
    wait $pid || rc=$?
    check "$1: exit not 0" '[ $rc -ne 0 ]'
    left=$(ls -A "$work/$1/tmp")
    check "$1: nothing unpacked" '[ -z "$left" ]'
}

# Accepted through the window: unpacked into the private folder, the program started there with its document.
start accepted book
license=$(window "Ebook license")
xdotool windowactivate --sync "$license" 2>/dev/null || true
sleep 0.5 # let it paint before the picture
import -window root "$out/spoolix_license.png"
press "$license" alt+a
rc=0
wait $pid || rc=$?
check "accepted: exit 0 (was $rc)" '[ $rc -eq 0 ]'
check "accepted: the program started with its switch and document" \
    '[ "$(head -1 "$work/accepted/started.txt" 2>/dev/null)" = "Run.sh|/INIT|my book.vek" ]'
folder=$(sed -n 2p "$work/accepted/started.txt" 2>/dev/null || true)
check "accepted: the document beside it" '[ -n "$folder" ] && [ "$(cat "$folder/my book.vek")" = "the document" ]'

# Refused: a message box says nothing was installed, and nothing is.
start refused book
license=$(window "Ebook license")
press "$license" alt+r
box=$(window "Ebook not installed")
check "refused: a message box says so" '[ -n "$box" ]'
sleep 0.5
import -window root "$out/spoolix_refused.png"
nothingInstalled refused
check "refused: nothing started" '[ ! -e "$work/refused/started.txt" ]'
check "refused: the reason on stderr too" 'grep -q "not accepted" "$work/refused/said.txt"'

# A package without a statement: the box says why, nothing is unpacked.
start broken broken
box=$(window "Ebook not installed")
check "broken: a message box says so" '[ -n "$box" ]'
nothingInstalled broken
check "broken: the reason" 'grep -q "holds no licence statement" "$work/broken/said.txt"'

[ $failed -eq 0 ] && echo "licence window picture: $out/spoolix_license.png"
exit $failed
