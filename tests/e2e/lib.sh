# shellcheck shell=bash
# Shared steps of the end-to-end tests: a private X server, a copy of the program's layout in a
# temporary directory, and waiting for windows. Sourced by the test scripts.
set -euo pipefail
# shellcheck source=tests/x-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x-server.sh"

SKIP=77
# xdotool types the Cyrillic of these tests only in a UTF-8 locale; a machine without one set
# (LANG unset: the plain C locale) gets the one every Debian system has.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi
e2e_build=${MKB10_BUILD_DIR:?MKB10_BUILD_DIR not set}
e2e_work=$(mktemp -d)
chmod 755 "$e2e_work"
# Settings and reports of these runs stay out of the real home.
export XDG_CONFIG_HOME="$e2e_work/config" XDG_DATA_HOME="$e2e_work/data" XDG_CACHE_HOME="$e2e_work/cache"
# And so does the machine's own connection settings file.
export MKB10_SYSTEM_SETTINGS="$e2e_work/etc/zemrion-mkb10/connection.conf"
# Another user's copy must be able to read the leak suppressions of a sanitizer build.
if [[ ${LSAN_OPTIONS:-} == *suppressions=* ]]; then
    supp=${LSAN_OPTIONS##*suppressions=}
    supp=${supp%%:*}
    cp "$supp" "$e2e_work/lsan.supp" 2>/dev/null && chmod 644 "$e2e_work/lsan.supp" &&
        export LSAN_OPTIONS="suppressions=$e2e_work/lsan.supp"
fi
e2e_pids=()

# Skips the test for want of a database server, unless the run requires one.
no_server() {
    if [ -n "${MKB10_REQUIRE_SERVER:-}" ]; then
        echo "$1, and MKB10_REQUIRE_SERVER is set"
        exit 1
    fi
    echo "SKIP: $1"
    exit $SKIP
}

e2e_cleanup() {
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # The programs end before their lock and settings folders go: an engine whose lock files
    # vanish under it while it shuts down never finishes.
    for pid in "${e2e_pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    done
    # Nor may any copy of this run's program outlive it (one stuck ending would hold its user's
    # instance channel, and every later test of that user would see "already running").
    pkill -9 -f "^$e2e_work/prog/" 2>/dev/null || true
    x_server_stop
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

e2e_require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $SKIP; }
    done
}

# Starts Xvfb on a free display and exports DISPLAY; its process id goes to x_server_pid.
e2e_start_x() {
    e2e_require Xvfb xdpyinfo xdotool xclip
    x_server_start || exit 1
    # The private X server, whatever session the tests were started from.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# A runnable layout in $e2e_work/prog: the executable, its language files and html/, and a
# database imported from the CSV given (official or demo).
e2e_layout() {
    local csv=$1
    mkdir -p "$e2e_work/prog/DB"
    cp "$e2e_build/ZemrionMkb10" "$e2e_work/prog/"
    cp -r "$e2e_build/html" "$e2e_work/prog/" 2>/dev/null || true
    cp "$e2e_build"/lang*.itf "$e2e_work/prog/" 2>/dev/null || true
    "$e2e_build/mkb10-import" "$csv" "$e2e_work/prog/DB/MKB10.GDB" >/dev/null 2>&1
    chmod -R a+rX "$e2e_work/prog"
}

# Waits for a visible window whose title contains $1, of process $2 when given; prints its id.
e2e_wait_window() {
    local title=$1 id=""
    local owner=()
    [ -n "${2:-}" ] && owner=(--all --pid "$2")
    # A minute: a sanitizer build on a busy machine is slow to its first window.
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible "${owner[@]}" --name "$title" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    echo "no window titled '$title' appeared" >&2
    return 1
}

# Waits for process $1 to end (at most $2 seconds); its exit code goes to e2e_exit_code.
# shellcheck disable=SC2034 # the test scripts read e2e_exit_code
e2e_wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 5))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            e2e_exit_code=0
            wait "$pid" 2>/dev/null || e2e_exit_code=$?
            return 0
        fi
        sleep 0.2
    done
    echo "process $pid still running after ${limit}s" >&2
    return 1
}

# Chooses "Закрыть программу" in the "Файл" menu of window $1 (no window manager here: the
# keyboard goes to the window under the pointer).
e2e_close_from_menu() {
    local window=$1 before
    before=$(e2e_viewable_windows)
    xdotool mousemove --window "$window" 20 10 click 1
    # The keys go to the menu once it is open.
    for _ in $(seq 50); do
        [ "$(e2e_viewable_windows)" -gt "$before" ] && break
        sleep 0.1
    done
    xdotool key Down Down Return
}

# How many top-level windows the X server shows.
e2e_viewable_windows() {
    local id count=0
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && count=$((count + 1))
    done
    echo "$count"
}

e2e_clipboard() {
    xclip -o -selection clipboard 2>/dev/null || true
}

# Waits up to 5 seconds for the clipboard to hold $1; prints what it holds in the end.
e2e_wait_clipboard() {
    local copied=""
    for _ in $(seq 25); do
        copied=$(e2e_clipboard)
        [ "$copied" = "$1" ] && break
        sleep 0.2
    done
    echo "$copied"
}

# Waits for the clipboard to hold $1 and fails the test, naming the case $2, when it does not.
e2e_expect_clipboard() {
    local copied
    copied=$(e2e_wait_clipboard "$1")
    [ "$copied" = "$1" ] || { echo "$2: clipboard holds '$copied', expected '$1'"; exit 1; }
}

# Waits until no splash is on the screen (the splash stays on top for its first 3 seconds), 30
# seconds at most: a slow machine may take longer than the splash's own time to get there.
e2e_wait_splash_gone() {
    local id up
    for _ in $(seq 150); do
        up=""
        for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
            if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_SPLASH; then
                up=$id
                break
            fi
        done
        [ -z "$up" ] && return 0
        sleep 0.2
    done
    echo "a splash is still on the screen after 30 s" >&2
    return 1
}

# Starts the program of the layout; its process id goes to e2e_pid and its main window's id to
# e2e_window once the splash has gone.
e2e_start_program() {
    "$e2e_work/prog/ZemrionMkb10" &
    e2e_pid=$!
    e2e_pids+=("$e2e_pid")
    # shellcheck disable=SC2034 # the test scripts read it
    e2e_window=$(e2e_wait_window "Земрион Международный классификатор болезней" "$e2e_pid")
    e2e_wait_splash_gone
}

# Builds the Debian package in build folder $1 and installs it with apt; its file goes to e2e_package.
e2e_install_package() {
    (cd "$1" && cpack -G DEB >/dev/null)
    e2e_package=$(find "$1" -maxdepth 1 -name 'zemrion-mkb10_*.deb' | sort | head -n 1)
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$e2e_package" >/dev/null
}

# Runs a command as user $1 with a clean environment of that user's own (and the display).
e2e_as_user() {
    local user=$1; shift
    local home; home=$(getent passwd "$user" | cut -d: -f6)
    runuser -u "$user" -- env -i HOME="$home" USER="$user" DISPLAY="${DISPLAY:-}" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

# A value of the user's settings file, by its path ("Form1Placement/NormPos"), without quotes.
e2e_setting() {
    local section=${1%%/*} key=${1#*/}
    awk -v section="[$section]" -v key="$key" '
        /^\[/ { inside = ($0 == section); next }
        inside && index($0, key "=") == 1 { value = substr($0, length(key) + 2); gsub(/"/, "", value); print value }
    ' "$XDG_CONFIG_HOME/Zemrion/MKB10.ini" 2>/dev/null || true
}

# Moves and sizes window $1 to left $2, top $3, 700 x 500 pixels.
e2e_place_window() {
    xdotool windowsize "$1" 700 500 windowmove "$1" "$2" "$3"
}

# Waits up to 10 seconds for the stored normal placement to be left $1, top $2, 700 x 500 pixels
# (the program stores it a moment after the window changes).
e2e_wait_placement() {
    local expected="$1,$2,$(($1 + 700)),$(($2 + 500))"
    for _ in $(seq 50); do
        [ "$(e2e_setting Form1Placement/NormPos 2>/dev/null | tr -d ' ')" = "$expected" ] && return 0
        sleep 0.2
    done
    return 0 # e2e_expect_placement says what is stored instead
}

# Fails unless the stored normal placement is left $1, top $2, 700 x 500 pixels.
e2e_expect_placement() {
    local stored expected
    stored=$(e2e_setting Form1Placement/NormPos | tr -d ' ')
    expected="$1,$2,$(($1 + 700)),$(($2 + 500))"
    [ "$stored" = "$expected" ] || { echo "stored placement '$stored', expected '$expected'"; exit 1; }
}
