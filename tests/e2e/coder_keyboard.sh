#!/usr/bin/env bash
# The real program from the keyboard alone, as a coder codes a diagnosis: Ctrl+F, the text,
# Enter, Down, Ctrl+Shift+C puts the code on the clipboard; Ctrl+C copies the result the list
# highlights, not the tree's entry beside it; "Копировать код" copies a code, a block's range and
# a class's range; a suggestion taken with Down and Enter as the diagnosis is typed, also with the
# keys coming faster than the list and after Esc.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
# The list as mkb10-search gives it, from the same search, before the program holds the file.
listed() {
    "$e2e_build/mkb10-search" --db "$e2e_work/prog/DB/MKB10.GDB" --limit "$2" "$1" 2>/dev/null | sed -n "${2}p"
}
first_cholera=$(listed холера 1)
second_cholera=$(listed холера 2)
{ [ -n "$first_cholera" ] && [ "$first_cholera" != "$second_cholera" ]; } || { echo "the fixture lists '$first_cholera', '$second_cholera'"; exit 1; }
e2e_start_program
# No window manager: the keyboard goes to the window under the pointer, and the window's own
# shortcuts (Ctrl+F, Ctrl+Shift+C) need it to have the input focus, as a manager would give it.
xdotool mousemove --window "$e2e_window" 300 200
xdotool windowfocus --sync "$e2e_window"

# Ctrl+F, a search, Enter, Down to the first result: what the search lists first.
search_first() {
    xdotool key ctrl+f
    xdotool type --delay 30 "$1"
    xdotool key Return
    sleep 0.5
    xdotool key Down
}

echo "the keyboard path"
search_first "брюшной тиф"
xdotool key ctrl+shift+c
e2e_expect_clipboard "A01.0" "Ctrl+F, text, Enter, Down, Ctrl+Shift+C"

echo "Ctrl+C takes the highlighted result"
search_first "холера"
xdotool key Down Return # the second result is shown in the tree
sleep 0.3
xdotool key Up ctrl+c   # the first is highlighted
e2e_expect_clipboard "$first_cholera" "Ctrl+C in the list"

echo "the code of a block and of a class"
search_first "A00-A09"
xdotool key ctrl+shift+c
e2e_expect_clipboard "A00-A09" "a block's code"
search_first "A00-B99"
xdotool key ctrl+shift+c
e2e_expect_clipboard "A00-B99" "a class's code"

echo "the code from the tree"
search_first "A01.0"
xdotool key Return shift+Tab # shown in the tree, and on to the tree
sleep 0.3
xdotool key ctrl+shift+c
e2e_expect_clipboard "A01.0" "Ctrl+Shift+C in the tree"
xdotool key ctrl+c
e2e_expect_clipboard "A01.0 Брюшной тиф" "Ctrl+C in the tree"

echo "a suggestion taken as it is typed"
xdotool key ctrl+f
xdotool type --delay 30 "брюш ти"
sleep 0.5
xdotool key Down Return # the first suggestion, shown in the tree, which takes the focus
sleep 0.3
xdotool key ctrl+c
e2e_expect_clipboard "A01.0 Брюшной тиф" "Ctrl+F, a few letters, Down, Enter, Ctrl+C"

# Waits up to 5 seconds for the clipboard to begin with $1; fails naming $2 otherwise.
expect_clipboard_start() {
    local copied=""
    for _ in $(seq 25); do
        copied=$(e2e_clipboard)
        [[ $copied == "$1"* ]] && return 0
        sleep 0.2
    done
    echo "$2: clipboard holds '$copied', expected an entry of $1"
    exit 1
}

echo "keys faster than the list: the new text's suggestion, never the earlier list's entry"
xdotool key ctrl+f
xdotool type --delay 30 "шигел"
xdotool key --delay 0 Down Return ctrl+c
expect_clipboard_start "A03" "Down, Enter, Ctrl+C at once after the letters"

echo "the list for a new text closed with Esc: Down opens it again, not the earlier list"
xdotool key ctrl+f
xdotool type --delay 30 "холер"
sleep 1
xdotool key Escape
xdotool key --delay 0 Down Return ctrl+c
expect_clipboard_start "A00" "Esc, then Down, Enter, Ctrl+C"

e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
