#!/usr/bin/env bash
# The real program with the official classification: the first entry of the tree goes to the
# clipboard with Ctrl+C; a "не"-word cut short takes the entry it means, not its opposite, with the
# keys sent at once; closing the window ends the program with exit code 0.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

csv=${MKB10_OFFICIAL_CSV:-}
[ -f "$csv" ] || { echo "SKIP: the published classification is not available"; exit $SKIP; }
e2e_start_x
e2e_layout "$csv"

e2e_start_program

xdotool mousemove --window "$e2e_window" 200 200
xdotool key Down ctrl+c
expected="A00-B99 НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ (класс I)"
copied=$(e2e_wait_clipboard "$expected")
if [ "$copied" != "$expected" ]; then
    echo "clipboard holds '$copied', expected '$expected'"
    exit 1
fi

# A "не"-word cut short as a coder types it, and the keys at once: never the opposite entry. (No
# window manager: the window's shortcuts need it to have the input focus, as a manager gives it.)
xdotool windowfocus --sync "$e2e_window"
xdotool key ctrl+f
xdotool type --delay 30 "неалк жир печ"
xdotool key --delay 0 Down Return ctrl+c
copied=""
for _ in $(seq 25); do
    copied=$(e2e_clipboard)
    [[ $copied == K76.0* ]] && break
    sleep 0.2
done
[[ $copied == K76.0* ]] || { echo "неалк жир печ: clipboard holds '$copied', expected K76.0 (non-alcoholic)"; exit 1; }

e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
