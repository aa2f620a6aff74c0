#!/usr/bin/env bash
# Starts a program on a small document under a virtual X server and keeps a picture of its window. The program
# writes the picture itself when <NAME>_SNAPSHOT is set (NAME: its file name upper-cased) and keeps its folder in
# <NAME>_HOME. Usage: screenshot.sh <program> <fixture maker> <out.png>. Fails when xvfb-run is missing:
# scripts/setup installs it.
set -euo pipefail
exe=$1
maker=$2
out=$3
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is missing (scripts/setup installs it)" >&2
    exit 1
fi
name=$(basename "$exe" | tr '[:lower:]' '[:upper:]')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export "${name}_HOME=$work/program"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$(dirname "$out")"
unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=offscreen "$maker" "$work/fixture.vek"
env "${name}_SNAPSHOT=$out" xvfb-run -a -s "-screen 0 1024x768x24" "$exe" "$work/fixture.vek"
test -s "$out"
echo "window picture: $out"
