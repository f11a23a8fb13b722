#!/usr/bin/env bash
# The real program on a classification of our own with dual coding: the partner of the entry the
# list highlights, revealed in the tree with Ctrl+J, takes the focus, and Ctrl+Shift+C copies its
# code bare; a range of categories with a common fourth character leads to its first category's.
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
e2e_start_program
# No window manager: the window's shortcuts need it to have the input focus.
xdotool mousemove --window "$e2e_window" 300 200
xdotool windowfocus --sync "$e2e_window"

# Ctrl+F, the search, Enter, Down to the first result, Ctrl+J to its partner, its code copied.
partner_of() {
    xdotool key ctrl+f
    xdotool type --delay 30 "$1"
    xdotool key Return
    sleep 0.5
    xdotool key Down
    sleep 0.2
    xdotool key ctrl+j
    sleep 0.2
    xdotool key ctrl+shift+c
    local copied
    copied=$(e2e_wait_clipboard "$2")
    [ "$copied" = "$2" ] || { echo "$1: clipboard holds '$copied', expected '$2'"; exit 1; }
}

partner_of "туберкулезный менингит" "G01"
partner_of "диабетическая ретинопатия" "E10.3"
# Back from the etiology to the manifestation it names is no link: E10.3 names none. The tree keeps
# its entry, and the code copied is still the bare one.
xdotool key ctrl+j ctrl+shift+c
copied=$(e2e_wait_clipboard "E10.3")
[ "$copied" = "E10.3" ] || { echo "after a second Ctrl+J: clipboard holds '$copied'"; exit 1; }

e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
