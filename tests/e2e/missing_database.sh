#!/usr/bin/env bash
# The real program with no database file: the splash closes on its timer, then the error box
# appears as the program's topmost window, with the focus and the database's message; after
# "Продолжить" the main window stays and closes with exit code 0.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require xwininfo xprop
e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
rm "$e2e_work/prog/DB/MKB10.GDB"
export FIREBIRD_LOCK="$e2e_work/firebird-lock"

"$e2e_work/prog/ZemrionMkb10" &
pid=$!
e2e_pids+=("$pid")

# The error box is titled with the executable's name, first letter capital only (xdotool's
# search ignores case: the splash's "ZemrionMkb10" matches too, so compare exactly).
box=""
for _ in $(seq 150); do
    for window in $(xdotool search --onlyvisible --pid "$pid" --name '^Zemrionmkb10$' 2>/dev/null || true); do
        [ "$(xdotool getwindowname "$window")" = Zemrionmkb10 ] && box=$window
    done
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || { echo "no error box appeared"; exit 1; }

visible=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
for window in $visible; do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_SPLASH; then
        echo "the splash is still up while the error box shows"
        exit 1
    fi
done
# Children of the root window, topmost first: the first of the program's visible windows.
topmost=""
for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    for window in $visible; do
        if [ $((id)) = "$window" ]; then topmost=$window; break 2; fi
    done
done
[ "$topmost" = "$box" ] || { echo "topmost window is '$(xdotool getwindowname "$topmost")', not the error box"; exit 1; }
focus=$(xdotool getwindowfocus 2>/dev/null || true)
[ "$focus" = "$box" ] || { echo "the error box does not have the focus ($focus)"; exit 1; }

# The box shows what the error report saved.
report=$(find "$XDG_DATA_HOME" -name bugreport.txt -exec cat {} + 2>/dev/null || true)
[[ $report == *"$e2e_work/prog/DB/MKB10.GDB"* ]] || { echo "the report says: $report"; exit 1; }

xdotool mousemove --window "$box" 10 10
xdotool key Return
sleep 0.5
window=$(e2e_wait_window "Земрион Международный классификатор болезней")
e2e_close_from_menu "$window"
e2e_wait_exit "$pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
