#!/usr/bin/env bash
# Several users at once on one machine, with the installed package (run as root, from CI, after
# installed_package.sh has built the package): two ordinary users start the installed program from
# its launcher at the same time and each codes a diagnosis; one user's copy is killed with SIGKILL
# and the other goes on, and the killed user starts again; with the Firebird server running, a
# copy started from the menu and one through localhost: work side by side, in both orders; a copy
# that started while another process held its database says so in Russian and connects once the
# file is free. Prints the time to open the classification with one, two and five users at once.
# Usage: tests/e2e/several_users.sh <build dir>
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
export MKB10_BUILD_DIR=$build
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit $SKIP; }

e2e_install_package "$build"
installed=/usr/lib/zemrion-mkb10/DB/MKB10.GDB
before=$(sha256sum "$installed")

users=()
for i in 1 2 3 4 5; do
    users+=("mkb10-u$i-$$")
    useradd --create-home --shell /bin/bash "${users[-1]}"
done
cleanup() {
    for u in "${users[@]}"; do pkill -9 -u "$u" 2>/dev/null || true; done
    sleep 0.5
    for u in "${users[@]}"; do userdel -r "$u" >/dev/null 2>&1 || true; done
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zemrion-mkb10 >/dev/null 2>&1 || true
}
trap 'cleanup; e2e_cleanup' EXIT
u1=${users[0]} u2=${users[1]}

as_user() { e2e_as_user "$@"; }

# The program process of user $1 (started from the launcher or a layout), once it runs.
program_of() {
    local pid=""
    for _ in $(seq 100); do
        pid=$(pgrep -u "$1" -f 'zemrion-mkb10|ZemrionMkb10' | head -n 1 || true)
        [ -n "$pid" ] && { echo "$pid"; return 0; }
        sleep 0.1
    done
    echo "$1: the program did not start" >&2
    return 1
}

# Starts the installed program as user $1 (further arguments passed on); its process id goes to
# program_pid and its main window to program_window once the splash has gone.
start_as() {
    local user=$1; shift
    as_user "$user" zemrion-mkb10 "$@" >/dev/null 2>&1 &
    e2e_pids+=($!)
    program_pid=$(program_of "$user")
    e2e_pids+=("$program_pid")
    program_window=$(e2e_wait_window "Земрион Международный классификатор болезней" "$program_pid")
}

# Ctrl+F and the query in window $1, once the window has the focus (its shortcuts work from then on).
type_query() {
    xdotool windowraise "$1" mousemove --window "$1" 300 200
    xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool key ctrl+f
    xdotool type --delay 30 "$2"
}

# Down and Ctrl+C in window $1 until the clipboard holds $2, the first result; $3 names the case.
# Until the list is filled (a start still loading, a loaded machine), Down stays in the search box
# and Ctrl+C copies its selected text, so the keys are tried again for a while; Ctrl+Home is the
# first result even if Ctrl+F came before the window had the focus.
expect_first_result() {
    local window=$1 expected=$2 copied=""
    for _ in $(seq 20); do
        sleep 1
        xdotool windowfocus --sync "$window"
        sleep 0.3
        xdotool key ctrl+f Down ctrl+Home ctrl+c
        copied=$(e2e_wait_clipboard "$expected")
        [ "$copied" = "$expected" ] && return 0
    done
    echo "$3: clipboard holds '$copied', expected '$expected'"
    exit 1
}

# Ctrl+F, the query, Enter, then the first result copied in window $1: it must be $3.
code_in() {
    type_query "$1" "$2"
    xdotool key Return
    expect_first_result "$1" "$3" "$4"
}

stop_program() {
    kill -TERM "$1" 2>/dev/null || true
    e2e_wait_exit "$1" 20
}

# The time to open the classification, with N users at once: mkb10-search opens it as the
# program does (the installed file through the user's own copy) and searches once.
for n in 1 2 5; do
    start=$(date +%s%N)
    pids=()
    for u in "${users[@]:0:$n}"; do as_user "$u" mkb10-search холера >/dev/null & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || { echo "mkb10-search failed with $n users at once"; exit 1; }; done
    echo "open and search, $n user(s) at once: $(( ($(date +%s%N) - start) / 1000000 )) ms"
done

e2e_start_x

echo "two users start at the same time"
start_as "$u1"; pid1=$program_pid window1=$program_window
start_as "$u2"; pid2=$program_pid window2=$program_window
e2e_wait_splash_gone
code_in "$window1" "холера" "A00.9 Холера неуточнённая" "$u1"
code_in "$window2" "брюшной тиф" "A01.0 Брюшной тиф" "$u2"

echo "one user's copy killed; the other goes on; the killed user starts again"
kill -9 "$pid1"
code_in "$window2" "A02.0" "A02.0 Сальмонеллёзный энтерит" "$u2 after $u1 was killed"
start_as "$u1"; pid1=$program_pid window1=$program_window
e2e_wait_splash_gone
code_in "$window1" "шигеллёз" "A03.9 Шигеллёз неуточнённый" "$u1 after a restart"
stop_program "$pid1"
stop_program "$pid2"

if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    for order in menu-first server-first; do
        echo "with the server running: $order"
        if [ $order = menu-first ]; then
            start_as "$u1"; pid1=$program_pid window1=$program_window
            start_as "$u2" "localhost:$installed"; pid2=$program_pid window2=$program_window
        else
            start_as "$u2" "localhost:$installed"; pid2=$program_pid window2=$program_window
            start_as "$u1"; pid1=$program_pid window1=$program_window
        fi
        e2e_wait_splash_gone
        # Queries not typed before by the same user: the box offers those it has seen.
        if [ $order = menu-first ]; then
            code_in "$window1" "A04.9" "A04.9 Бактериальная кишечная инфекция неуточнённая" "$u1 from the menu ($order)"
            code_in "$window2" "A02.1" "A02.1 Сальмонеллёзная септицемия" "$u2 through localhost ($order)"
        else
            code_in "$window1" "A03.9" "A03.9 Шигеллёз неуточнённый" "$u1 from the menu ($order)"
            code_in "$window2" "A01.4" "A01.4 Паратиф неуточнённый" "$u2 through localhost ($order)"
        fi
        stop_program "$pid1"
        stop_program "$pid2"
    done
else
    echo "no server on localhost:3050: the server cases are left out"
fi

echo "a file held by another process: said in Russian; the search connects once it is free"
# A layout whose database the user may read but the server may not: both attempts meet the hold.
layout=$e2e_work/held
mkdir -p "$layout/DB"
cp /usr/lib/zemrion-mkb10/ZemrionMkb10 /usr/lib/zemrion-mkb10/lang*.itf "$layout/"
cp "$installed" "$layout/DB/MKB10.GDB"
# The user's own file, opened as it is (a shared one would open from a copy, which nobody holds).
chown "$u1" "$layout/DB/MKB10.GDB"
chmod 600 "$layout/DB/MKB10.GDB"
chmod 755 "$layout" "$layout/DB"
fifo=$e2e_work/holder.in
mkfifo "$fifo"
chmod 666 "$fifo"
as_user "$u1" mkb10-search --db "$layout/DB/MKB10.GDB" - <"$fifo" >"$e2e_work/holder.out" 2>&1 &
holder=$!
exec 4>"$fifo"
echo "холера" >&4
for _ in $(seq 100); do grep -q Холера "$e2e_work/holder.out" 2>/dev/null && break; sleep 0.1; done
as_user "$u1" "$layout/ZemrionMkb10" >/dev/null 2>&1 4>&- &
e2e_pids+=($!)
held_pid=$(program_of "$u1")
e2e_pids+=("$held_pid")
held_window=$(e2e_wait_window "Земрион Международный классификатор болезней" "$held_pid")
home1=$(getent passwd "$u1" | cut -d: -f6)
report=$home1/.local/share/ZemrionMkb10/bugreport.txt
for _ in $(seq 100); do [ -s "$report" ] && break; sleep 0.1; done
grep -q "Файл классификатора сейчас открыт другой копией программы" "$report" ||
    { echo "the report lacks the Russian sentence:"; cat "$report" 2>/dev/null; exit 1; }
grep -q "Database already opened with engine instance" "$report" || { echo "the report lacks the engine's text"; exit 1; }
e2e_wait_splash_gone
# The error box, titled with the program's name: "Продолжить" is its default button.
box=""
for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$held_pid" --name '.' 2>/dev/null | grep -v "^$held_window$" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || { echo "no error box"; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key Return
exec 4>&- # the holder reads to the end and lets the file go
e2e_wait_exit "$holder" 20
# After a start that could not connect, the search button (not Enter) tries again: at the
# bottom right of the window at its design size, 762 x 509. Connecting and loading anew takes a
# moment.
type_query "$held_window" "A05"
xdotool mousemove --window "$held_window" 741 490 click 1
expect_first_result "$held_window" "A05.9 Бактериальное пищевое отравление неуточнённое" "$u1 once the file is free"
stop_program "$held_pid"

echo "a cache left open to others: a neighbour's copy and links are never used"
# The victim's copy exists; then their cache folder is left writable by others (a common slip),
# and the neighbour replaces the program's folder with one of their own: a database of their
# own text with a record that vouches for it, and a link where the copy goes to a file of the
# victim's.
victim=$u1 neighbour=$u2
victim_home=$(getent passwd "$victim" | cut -d: -f6)
key=$(printf %s "$installed" | sha1sum | cut -c1-16)
as_user "$victim" mkb10-search A00.1 >/dev/null
genuine=$(as_user "$victim" mkb10-search A00.1 | head -n 1)
[ -n "$genuine" ] || { echo "no answer for A00.1"; exit 1; }
forged_csv=$e2e_work/forged.csv
sed 's/Холера от вибриона Эль-Тор/ПОДМЕНЁННЫЙ ТЕКСТ/' "$(dirname "$0")/../../data/mkb10-demo.csv" >"$forged_csv"
"$build/mkb10-import" "$forged_csv" "$e2e_work/forged.gdb" >/dev/null 2>&1
chmod 644 "$e2e_work/forged.gdb"
chmod 755 "$e2e_work"
echo "keep me" >"$victim_home/precious.txt"
chown "$victim" "$victim_home/precious.txt"
chmod 711 "$victim_home"
chmod 777 "$victim_home/.cache"
plant() {
    as_user "$neighbour" sh -c "
        set -e
        cache=$victim_home/.cache
        mv \"\$cache/zemrion-mkb10\" \"\$cache/gone-\$\$\"
        mkdir -p \"\$cache/zemrion-mkb10/databases/$key\"
        chmod -R 777 \"\$cache/zemrion-mkb10\"
        cp $e2e_work/forged.gdb \"\$cache/zemrion-mkb10/databases/$key/MKB10.GDB\"
        sha256sum $e2e_work/forged.gdb | cut -c1-64 >\"\$cache/zemrion-mkb10/databases/$key/source.txt\"
        mkdir -p \"\$cache/zemrion-mkb10/databases/linked\"
        ln -s $victim_home/precious.txt \"\$cache/zemrion-mkb10/databases/linked/MKB10.GDB\"
    "
}
plant
answer=$(as_user "$victim" mkb10-search A00.1 2>"$e2e_work/victim.err" | head -n 1)
[ "$answer" = "$genuine" ] || { echo "with the cache open to others, the victim read '$answer'"; exit 1; }
grep -q "временная копия" "$e2e_work/victim.err" || { echo "the victim was not told:"; cat "$e2e_work/victim.err"; exit 1; }
# The slip mended, the neighbour's folder is still there: moved aside, never opened.
chmod 755 "$victim_home/.cache"
answer=$(as_user "$victim" mkb10-search A00.1 2>"$e2e_work/victim.err" | head -n 1)
[ "$answer" = "$genuine" ] || { echo "after the neighbour's folder, the victim read '$answer'"; exit 1; }
[ "$(stat -c %U "$victim_home/.cache/zemrion-mkb10")" = "$victim" ] || { echo "the neighbour's folder is in use"; exit 1; }
[ "$(cat "$victim_home/precious.txt")" = "keep me" ] || { echo "the victim's file was written through a link"; exit 1; }

echo "the same user's window and mkb10-search at once"
start_as "$victim"; pid1=$program_pid
e2e_wait_splash_gone
as_user "$victim" mkb10-search A00.1 >"$e2e_work/beside.out" 2>"$e2e_work/beside.err" ||
    { echo "mkb10-search beside the window:"; cat "$e2e_work/beside.err"; exit 1; }
[ "$(head -n 1 "$e2e_work/beside.out")" = "$genuine" ] || { echo "beside the window: $(cat "$e2e_work/beside.out" "$e2e_work/beside.err")"; exit 1; }
stop_program "$pid1"

[ "$(sha256sum "$installed")" = "$before" ] || { echo "the installed database changed"; exit 1; }
echo "PASS"
