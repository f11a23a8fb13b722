#!/usr/bin/env bash
# The real program with the official classification: the first entry of the tree goes to the
# clipboard with Ctrl+C, and closing the window ends the program with exit code 0.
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

e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
