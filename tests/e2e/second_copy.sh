#!/usr/bin/env bash
# A second copy, started while the first still shows its splash, shows the notice and ends with
# exit code 0 after Enter, also while the first is stopped; the first copy keeps running.
# (Copies of other users are apart: instance_per_user.sh.)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
prog="$e2e_work/prog/ZemrionMkb10"

# Answers the notice shown by process $1 with Enter; then the process must end with exit code 0.
answer_notice() {
    local pid=$1 who=$2 dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
        [ -n "$dialog" ] && break
        sleep 0.2
    done
    [ -n "$dialog" ] || { echo "$who: no notice appeared"; exit 1; }
    local title
    title=$(xdotool getwindowname "$dialog")
    [[ $title != *"Земрион Международный"* ]] || { echo "$who opened a main window"; exit 1; }
    xdotool mousemove --window "$dialog" 10 10
    xdotool key Return
    e2e_wait_exit "$pid" 20
    [ "$e2e_exit_code" = 0 ] || { echo "$who: exit code $e2e_exit_code"; exit 1; }
}

"$prog" &
first=$!
e2e_pids+=("$first")
# The splash shows once the guard has taken the channel; it is up for 3 seconds.
for _ in $(seq 150); do
    [ -n "$(xdotool search --onlyvisible --pid "$first" 2>/dev/null || true)" ] && break
    sleep 0.2
done

"$prog" &
second=$!
e2e_pids+=("$second")
answer_notice "$second" "second copy"
kill -0 "$first" || { echo "the first copy ended"; exit 1; }

# A first copy that cannot answer (stopped) still holds the channel: the notice, not a second copy.
kill -STOP "$first"
"$prog" &
third=$!
e2e_pids+=("$third")
answer_notice "$third" "copy beside a stopped one"
kill -CONT "$first"

kill -0 "$first" || { echo "the first copy ended"; exit 1; }
window=$(e2e_wait_window "Земрион Международный классификатор болезней")
e2e_wait_splash_gone
e2e_close_from_menu "$window"
e2e_wait_exit "$first" 20
[ "$e2e_exit_code" = 0 ] || { echo "first copy: exit code $e2e_exit_code"; exit 1; }
echo "PASS"
