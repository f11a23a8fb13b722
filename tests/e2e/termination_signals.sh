#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program as closing its window does: within 2 seconds, with
# exit code 0 and the window's new placement stored, also while a modal box is open.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# Under the sanitizers, the leak check at exit stops every thread and now and then crashes doing so
# while the database client's threads are still winding down; it would turn a clean exit into code 1.
# Memory errors are still caught; leaks are checked by the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"

# signal, left and top to move the window to, and whether a message box is open at the time
cases=(
    "TERM 137 91 -"
    "INT 151 77 -"
    "HUP 163 59 -"
    "TERM 121 83 box"
)

for case in "${cases[@]}"; do
    read -r signal left top box <<<"$case"
    rm -f "$XDG_CONFIG_HOME/Zemrion/MKB10.ini"
    e2e_start_program
    e2e_place_window "$e2e_window" "$left" "$top"
    sleep 0.3
    if [ "$box" = box ]; then
        # A search that finds nothing answers with a modal message.
        xdotool mousemove --window "$e2e_window" 200 200 click 1
        xdotool key Tab Tab
        xdotool type --delay 30 "qqqqqqqq"
        xdotool key Return
        for _ in $(seq 50); do
            [ "$(xdotool search --onlyvisible --pid "$e2e_pid" 2>/dev/null | wc -l)" -ge 2 ] && break
            sleep 0.1
        done
        [ "$(xdotool search --onlyvisible --pid "$e2e_pid" 2>/dev/null | wc -l)" -ge 2 ] ||
            { echo "$case: no message box appeared"; exit 1; }
    fi

    start=$(date +%s%N)
    kill -s "$signal" "$e2e_pid"
    for _ in $(seq 100); do
        kill -0 "$e2e_pid" 2>/dev/null || break
        sleep 0.02
    done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    e2e_wait_exit "$e2e_pid" 10 || { echo "$case: still running"; exit 1; }
    echo "$case: ended after ${elapsed} ms with exit code $e2e_exit_code"
    [ "$elapsed" -lt 2000 ] || { echo "$case: took ${elapsed} ms"; exit 1; }
    [ "$e2e_exit_code" = 0 ] || { echo "$case: exit code $e2e_exit_code"; exit 1; }
    e2e_expect_placement "$left" "$top"
done
echo "PASS"
