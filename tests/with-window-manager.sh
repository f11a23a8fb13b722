#!/usr/bin/env bash
# Runs a command on a private X server managed by a real window manager (openbox), with Qt on its
# X11 platform: frames, placement and mapping as a desktop does them. Exit code 77 (skipped) when
# Xvfb or openbox is missing.
set -euo pipefail
# shellcheck source=tests/x-server.sh
source "$(dirname "$0")/x-server.sh"

for tool in Xvfb xdpyinfo openbox xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    x_server_stop
    rm -rf "$work"
}
trap cleanup EXIT

x_server_start || exit 1
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$work/config}" XDG_CACHE_HOME="$work/cache"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# The manager is up once the root window names its check window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start"; exit 1; }

export QT_QPA_PLATFORM=xcb
"$@"
