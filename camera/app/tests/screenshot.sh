#!/usr/bin/env bash
# Starts the camera program on the synthetic camera under a virtual X server and keeps a picture of its window.
# Usage: screenshot.sh <vigilo> <out.png>. Fails when Xvfb is missing: scripts/setup installs it.
set -euo pipefail
exe=$1
out=$2
source "$(dirname "$0")/../../../testing/desktop.sh"
work=$(mktemp -d)
xpid=
trap 'kill ${xpid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VIGILO_HOME="$work/vigilo"
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$VIGILO_HOME" "$TMPDIR" "$(dirname "$out")"
xserver
unset QT_QPA_PLATFORM
VIGILO_SYNTHETIC=1 VIGILO_SNAPSHOT="$out" "$exe"
test -s "$out"
echo "window picture: $out"
