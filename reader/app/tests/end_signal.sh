#!/usr/bin/env bash
# SIGTERM (a logout, a shutdown) ends Glassleaf as File > Exit does: under a virtual X server with a window manager,
# the reader on a book gets a real SIGTERM and must end with Exit's status, having kept what Exit keeps for the next
# run (the book as the last file and first of the recent files). Twice: with the page alone, and with the Open
# dialog up (Ctrl+F12), which goes as Escape closes it.
# Usage: end_signal.sh <glassleaf> <fixture maker>. Fails when a tool is missing: scripts/setup installs them.
set -euo pipefail
exe=$1
maker=$2
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop
export GLASSLEAF_HOME="$work/program"
unset QT_QPA_PLATFORM

# kept <name>: the option store holds the book under that name (engine text, as the hive writes it).
kept() {
    grep -qF "\"$1\"=sz:\"$book\"" "$XDG_CONFIG_HOME/corvane-registry/HKEY_CURRENT_USER.reg"
}

for mode in page dialog; do
    rm -rf "$GLASSLEAF_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
    mkdir -p "$GLASSLEAF_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME/books"
    book="$HOME/books/$mode.vek"
    QT_QPA_PLATFORM=offscreen "$maker" "$book"
    startWindow "^$mode.vek" "$exe" "$book"
    if [ "$mode" = dialog ]; then
        press "$main" ctrl+F12
        for _ in $(seq 300); do
            [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ] && break
            sleep 0.1
        done
        check "dialog: Ctrl+F12 opens the Open dialog" \
            '[ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]'
    fi
    endsOnTerm Glassleaf "$mode"
    check "$mode: the book is the last file for the next start" 'kept LastFile'
    check "$mode: the book is in the recent files" 'kept 0'
done

[ "$failed" -eq 0 ] || { cat "$work/said.txt" >&2; exit 1; }
echo "SIGTERM ended Glassleaf as its Exit does, its state kept for the next run"
