#!/usr/bin/env bash
# The real program on a classification of our own with dual coding: the partner of the entry the
# list highlights, revealed in the tree with Ctrl+J, takes the focus, and Ctrl+Shift+C copies its
# code bare; a range of categories with a common fourth character leads to its first category's.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
cat > "$e2e_work/pairs.csv" <<'CSV'
ID;REC_CODE;MKB_CODE;MKB_NAME;ID_PARENT;ADDL_CODE;ACTUAL;DATE
1;;I;НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ;;;1;
2;;A17;Туберкулез нервной системы;1;;1;
3;;A17.0;Туберкулезный менингит (G01*);2;1;1;
4;;IV;БОЛЕЗНИ ЭНДОКРИННОЙ СИСТЕМЫ, РАССТРОЙСТВА ПИТАНИЯ И НАРУШЕНИЯ ОБМЕНА ВЕЩЕСТВ;;;1;
5;;E10;Инсулинзависимый сахарный диабет;4;;1;
6;;E10.3;Инсулинзависимый сахарный диабет с поражениями глаз;5;1;1;
7;;E11;Инсулиннезависимый сахарный диабет;4;;1;
8;;E11.3;Инсулиннезависимый сахарный диабет с поражениями глаз;7;1;1;
9;;VI;БОЛЕЗНИ НЕРВНОЙ СИСТЕМЫ;;;1;
10;;G01;Менингит при бактериальных болезнях, классифицированных в других рубриках;9;2;1;
11;;VII;БОЛЕЗНИ ГЛАЗА И ЕГО ПРИДАТОЧНОГО АППАРАТА;;;1;
12;;H36.0;Диабетическая ретинопатия (E10-E14+ с общим четвертым знаком .3);11;2;1;07.10.2020
CSV
e2e_layout "$e2e_work/pairs.csv"
# The first result as mkb10-search lists it, from the same search, before the program holds the file.
first_listed() {
    "$e2e_build/mkb10-search" --db "$e2e_work/prog/DB/MKB10.GDB" --limit 1 "$1" 2>/dev/null
}
first_meningitis=$(first_listed "туберкулезный менингит")
first_retinopathy=$(first_listed "H36.0")
[[ $first_meningitis == "A17.0"* ]] || { echo "the search lists '$first_meningitis' first, not A17.0"; exit 1; }
[[ $first_retinopathy == "H36.0"* ]] || { echo "the search lists '$first_retinopathy' first, not H36.0"; exit 1; }
e2e_start_program
# No window manager: the window's shortcuts need it to have the input focus.
xdotool mousemove --window "$e2e_window" 300 200
xdotool windowfocus --sync "$e2e_window"

# Ctrl+F, the search, Enter, Down to the first result ($2, as Ctrl+C in the list copies it), Ctrl+J
# to its partner: the tree takes the focus with the partner current (Ctrl+C there copies the tree's
# entry, $3 its code, $4 its name); Ctrl+Shift+C copies the bare code.
partner_of() {
    xdotool key ctrl+f
    xdotool type --delay 30 "$1"
    xdotool key Return
    sleep 0.5 # the results listed: nothing on the screen to wait on from here
    xdotool key Down ctrl+c
    e2e_expect_clipboard "$2" "$1: the result highlighted"
    xdotool key ctrl+j ctrl+c
    e2e_expect_clipboard "$3 $4" "$1: after Ctrl+J, the tree's entry"
    xdotool key ctrl+shift+c
    e2e_expect_clipboard "$3" "$1: after Ctrl+J, Ctrl+Shift+C"
}

partner_of "туберкулезный менингит" "$first_meningitis" "G01" \
    "Менингит при бактериальных болезнях, классифицированных в других рубриках"
# A range of categories with a common fourth character leads to its first category's: the code
# typed keeps the manifestation itself first, above the etiologies that name it.
partner_of "H36.0" "$first_retinopathy" "E10.3" "Инсулинзависимый сахарный диабет с поражениями глаз"
# Back from the etiology to the manifestation it names is no link: E10.3 names none. The tree keeps
# its entry and the focus, and the code copied is still the bare one.
xdotool key ctrl+j ctrl+c
e2e_expect_clipboard "E10.3 Инсулинзависимый сахарный диабет с поражениями глаз" "after a second Ctrl+J, the tree's entry"
xdotool key ctrl+shift+c
e2e_expect_clipboard "E10.3" "after a second Ctrl+J, Ctrl+Shift+C"

e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
