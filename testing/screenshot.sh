#!/usr/bin/env bash
# Starts a program on a small document under a virtual X server and keeps a picture of its window. The program
# writes the picture itself when <NAME>_SNAPSHOT is set (NAME: its file name upper-cased) and keeps its folder in
# <NAME>_HOME. Usage: screenshot.sh <program> <fixture maker> <out.png>. Fails when Xvfb is missing:
# scripts/setup installs it.
set -euo pipefail
exe=$1
maker=$2
out=$3
source "$(dirname "$0")/desktop.sh"
name=$(basename "$exe" | tr '[:lower:]' '[:upper:]')
work=$(mktemp -d)
xpid=
trap 'kill ${xpid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
export "${name}_HOME=$work/program"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR" "$(dirname "$out")"
xserver
unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=offscreen "$maker" "$work/fixture.vek"
env "${name}_SNAPSHOT=$out" "$exe" "$work/fixture.vek"
test -s "$out"
echo "window picture: $out"
