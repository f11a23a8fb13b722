#!/usr/bin/env bash
# A database server that has stopped answering (its process stopped: the system still accepts the
# connection for it). mkb10-search gives up within the server timeout with the program's message
# and its error exit code; the window shows the same message, and a termination signal or closing
# the window ends the program within 2 seconds with exit code 0, also while the loading thread
# still waits for the server. Run as root: the test stops the server's process and resumes it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

timeout_seconds=$(grep -oP 'serverTimeoutSeconds = \K[0-9]+' "$(dirname "$0")/../../db/Connection.h")
message="Сервер баз данных не отвечает (localhost)"
report="$XDG_DATA_HOME/ZemrionMkb10/bugreport.txt"

server_pid=$(pgrep -x firebird | head -n 1 || true)
{ [ -n "$server_pid" ] && (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; } || no_server "no Firebird server on localhost"
kill -0 "$server_pid" 2>/dev/null || no_server "the Firebird server's process cannot be signalled"

# Whatever ends this script, the server runs again; should the script be killed outright, a
# process of its own resumes it a little later.
resume_server() { kill -CONT "$server_pid" 2>/dev/null || true; }
trap 'resume_server; e2e_cleanup' EXIT
trap 'exit 1' TERM INT HUP
(sleep 150; kill -CONT "$server_pid") >/dev/null 2>&1 &
e2e_pids+=($!)

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
database="$e2e_work/prog/DB/MKB10.GDB"
search=("$e2e_build/mkb10-search" --db "localhost:$database" холера)

# The server serves the file while it runs (a server of this machine that refuses the tests' login,
# its installation's own password kept, is no server for this test: its services manager answers
# a login it accepts only).
ISC_USER=SYSDBA ISC_PASSWORD=${MKB10_DB_PASSWORD:-tulipwood} fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1 ||
    no_server "the server refuses the login"
if ! refusal=$("${search[@]}" 2>&1 >/dev/null); then
    echo "the running server does not serve $database: $refusal"
    exit 1
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs "$@" every 0.2 seconds until it succeeds, for $1 seconds at most.
wait_for() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 5))); do
        "$@" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# Waits for process $1 to end, at most $2 seconds; its exit code goes to exit_code.
wait_end() {
    timeout "$2" tail --pid="$1" -s 0.02 -f /dev/null || { echo "process $1 still running after $2 s"; return 1; }
    exit_code=0
    wait "$1" 2>/dev/null || exit_code=$?
}

# Ends program $1 with $2 ("TERM", or "close" for the window's own command) and fails unless it
# ends within 2 seconds with exit code 0.
end_program() {
    local pid=$1 how=$2 start elapsed
    if [ "$how" = close ]; then
        xdotool mousemove --window "$(e2e_wait_window "Земрион Международный классификатор болезней" "$pid")" 20 10 click 1
        sleep 0.5
        start=$(now_ms)
        xdotool key Down Down Return
    else
        start=$(now_ms)
        kill -s "$how" "$pid"
    fi
    wait_end "$pid" 10 || exit 1
    elapsed=$(($(now_ms) - start))
    echo "  ended ($how) after $elapsed ms with exit code $exit_code"
    [ "$elapsed" -lt 2000 ] || { echo "  took $elapsed ms"; exit 1; }
    [ "$exit_code" = 0 ] || { echo "  exit code $exit_code"; exit 1; }
}

start_program() {
    "$e2e_work/prog/ZemrionMkb10" "localhost:$database" &
    pid=$!
    e2e_pids+=("$pid")
}

echo "mkb10-search"
kill -STOP "$server_pid"
start=$(now_ms)
code=0
"${search[@]}" >/dev/null 2>"$e2e_work/search.err" || code=$?
elapsed=$(($(now_ms) - start))
resume_server
echo "  failed after $elapsed ms with exit code $code: $(cat "$e2e_work/search.err")"
[ "$code" = 2 ] || { echo "  exit code $code"; exit 1; }
grep -q "$message" "$e2e_work/search.err" || { echo "  not the message"; exit 1; }
[ "$elapsed" -lt $((timeout_seconds * 1000 + 2000)) ] || { echo "  took $elapsed ms"; exit 1; }

echo "mkb10-search, the settings naming the stopped server"
# Without Fallback=local nothing else answers; with it, the program's own file does, and says so.
# The settings' Fallback line|exit code|said on standard error|in the JSON answer
cases=(
    "|2|Классификатор localhost:$database из настроек|"
    "Fallback=local|0|поиск идёт по запасному классификатору|\"source\":{\"database\":\"$e2e_build/DB/MKB10.GDB\",\"fallback\":true,\"reason\":\"сервер localhost не отвечает\",\"unavailable\":\"localhost:$database\"}"
)
mkdir -p "$(dirname "$MKB10_SYSTEM_SETTINGS")"
for case in "${cases[@]}"; do
    IFS='|' read -r fallback expected_code said answered <<<"$case"
    printf '[Database]\nDatabase=localhost:%s\n%s\n' "$database" "$fallback" >"$MKB10_SYSTEM_SETTINGS"
    kill -STOP "$server_pid"
    code=0
    "$e2e_build/mkb10-search" --json холера >"$e2e_work/named.out" 2>"$e2e_work/named.err" || code=$?
    resume_server
    echo "  ${fallback:-no fallback}: exit code $code: $(head -c 300 "$e2e_work/named.err")"
    [ "$code" = "$expected_code" ] || { echo "  exit code $code, not $expected_code"; exit 1; }
    for text in "$said" "сервер localhost не отвечает"; do
        grep -qF "$text" "$e2e_work/named.err" || { echo "  standard error does not say '$text'"; exit 1; }
    done
    if [ -n "$answered" ]; then
        grep -qF "$answered" "$e2e_work/named.out" || { echo "  the answer is not marked: $(cat "$e2e_work/named.out")"; exit 1; }
    else
        [ ! -s "$e2e_work/named.out" ] || { echo "  answered: $(cat "$e2e_work/named.out")"; exit 1; }
    fi
done
rm -f "$MKB10_SYSTEM_SETTINGS"

echo "the window, ended while the loading thread waits for the server"
# The signal during the first attempt; the window's command, once the splash is gone, during the
# second. Either way the call in progress would go on for seconds.
for case in "TERM 1500" "close 6500"; do
    read -r how after <<<"$case"
    kill -STOP "$server_pid"
    started=$(now_ms)
    start_program
    e2e_wait_window "Земрион Международный классификатор болезней" "$pid" >/dev/null
    wait_ms=$((started + after - $(now_ms)))
    [ "$wait_ms" -le 0 ] || sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
    [ ! -s "$report" ] || { echo "  a report before the attempts are over"; exit 1; }
    end_program "$pid" "$how"
    resume_server
done

echo "the window, its message shown"
kill -STOP "$server_pid"
start=$(now_ms)
start_program
# Two attempts (the name given, then the default file through the same server), each bounded.
wait_for $((timeout_seconds * 2 + 5)) grep -q "$message" "$report" ||
    { echo "  no report saying '$message':"; cat "$report" 2>/dev/null; exit 1; }
echo "  reported after $(($(now_ms) - start)) ms"
# The box titled with the executable's name (the splash, titled alike, has long gone).
wait_for 5 xdotool search --onlyvisible --pid "$pid" --name '^Zemrionmkb10$' >/dev/null ||
    { echo "  no error box on screen"; exit 1; }
end_program "$pid" TERM
resume_server

# Resumed, the server serves the file again.
"${search[@]}" >/dev/null || { echo "the resumed server does not serve $database"; exit 1; }
echo "PASS"
