#!/usr/bin/env bash
# Starts the camera program on the synthetic camera under a virtual X server and keeps a picture of its window.
# Usage: screenshot.sh <vigilo> <out.png>. Fails when xvfb-run is missing: scripts/setup installs it.
set -euo pipefail
exe=$1
out=$2
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is missing (scripts/setup installs it)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VIGILO_HOME="$work/vigilo"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$VIGILO_HOME" "$(dirname "$out")"
unset QT_QPA_PLATFORM
VIGILO_SYNTHETIC=1 VIGILO_SNAPSHOT="$out" xvfb-run -a -s "-screen 0 1024x768x24" "$exe"
test -s "$out"
echo "window picture: $out"
