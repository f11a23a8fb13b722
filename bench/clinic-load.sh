#!/usr/bin/env bash
# A clinic's workstations against one Firebird server. The published classification is put on the
# server of this machine the way setup-clinic-server.sh does it for a clinic (an alias and a
# reading login of this run's own, the program's settings in a folder of its own); then, for each
# number of workstations N, two rounds:
#   - N bench_clinic_client processes started at once, each connecting through the settings,
#     loading the classification, building the search and running its list of searches;
#   - N mkb10-search processes started at once, each answering one query (a one-shot look-up:
#     connect, load, build, search, exit).
# One more workstation stays attached all along, as in a clinic in the daytime, so the server
# keeps the database open between rounds.
# Then the bench clients' rounds again against a second server of this run's own in Classic
# mode (a process for each connection) on another port, with a copy of the database and of the
# logins, so that the two modes are measured with the same clients; and one client's load with
# the client's wire compression on.
# For each round: the slowest time until a client had its classification and its search ready,
# the median and slowest search, the server's CPU seconds over the round, its memory at the
# round's peak and end, and what one client's load takes on the network.
#
# Run as root with the Firebird server on localhost (tools/start-firebird-server.sh).
#   bench/clinic-load.sh [--no-classic] [N...]        (default: 10 25 50)
# Environment: MKB10_BUILD_DIR (default: build/ of the sources), MKB10_OFFICIAL_CSV,
# MKB10_DB_PASSWORD (SYSDBA's password, default: tulipwood).
# The alias, the login, the second server and the files made here are taken away at the end,
# whatever happens.
set -Eeuo pipefail
sources=$(cd "$(dirname "$(realpath "$0")")/.." && pwd)
build=${MKB10_BUILD_DIR:-$sources/build}
csv=${MKB10_OFFICIAL_CSV:-$(sed -n 's/^MKB10_OFFICIAL_CSV:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)}
classic=1
if [ "${1:-}" = --no-classic ]; then
    classic=""
    shift
fi
rounds=("$@")
[ ${#rounds[@]} -gt 0 ] || rounds=(10 25 50)

work=$(mktemp -d /tmp/mkb10-clinic-load.XXXXXX)
chmod 755 "$work"
# The program's settings of this run: the system's file here, and no user's file over it.
export MKB10_SYSTEM_SETTINGS="$work/etc/connection.conf"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
# The test server's SYSDBA password, which the set-up script takes on a test server only.
export MKB10_DB_PASSWORD=${MKB10_DB_PASSWORD:-tulipwood} MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD=1
source "$sources/tools/clinic-server-lib.sh"
clinic_name=clinic-load.sh
alias_name=mkb10_load_$$
reader=MKB10_LOAD_READER
firebird_root=/usr/lib/x86_64-linux-gnu/firebird/3.0
security_database=/var/lib/firebird/3.0/system/security3.fdb
pids=()
holder_fd=""
classic_pid=""

cleanup() {
    [ -z "$holder_fd" ] || exec {holder_fd}>&-
    for pid in "${pids[@]}" $classic_pid; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}" $classic_pid; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    done
    if [ -n "$(clinic_alias_target "$alias_name")" ]; then
        (clinic_remove_alias "$alias_name") || echo "could not take $alias_name out of $clinic_databases_conf" >&2
    fi
    (clinic_drop_login "$reader") || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "$clinic_name: line $LINENO failed" >&2' ERR
trap 'exit 1' TERM INT HUP

clinic_require_root
[ -x "$build/bench/bench_clinic_client" ] ||
    clinic_die "$build/bench/bench_clinic_client is missing: cmake --build $build --target bench_clinic_client"
if [ ! -x "$build/mkb10-search" ] || [ ! -x "$build/mkb10-import" ]; then
    clinic_die "mkb10-search and mkb10-import are not built in $build"
fi
[ -f "$csv" ] || clinic_die "the published classification (MKB10_OFFICIAL_CSV) is not there: ${csv:-not set}"
clinic_wait_server
super_pid=$(pgrep -x firebird | head -n 1) || clinic_die "no process named firebird (the server in SuperServer mode)"
clock_ticks=$(getconf CLK_TCK)

"$build/mkb10-import" "$csv" "$work/MKB10.GDB" >/dev/null 2>&1 || clinic_die "the import of $csv failed"
bash "$sources/tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" "$work/MKB10.GDB" >"$work/setup.out" 2>&1 ||
    clinic_die "setup-clinic-server.sh failed: $(cat "$work/setup.out")"

now_ns() { date +%s%N; }
# The values of key $1 in the clients' lines (standard input), one a line.
values() { grep -o "[[:space:]]$1=[^[:space:]]*" | cut -d= -f2; }
# The median and the largest of numbers, one a line on standard input: "median largest".
median_max() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%s %s\n", v[int(NR / 2) + 1], v[NR]; else print "- -" }'; }
seconds() { awk -v t="$1" -v hz="$clock_ticks" 'BEGIN { printf "%.2f", t / hz }'; }
status_kb() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

# The server measured, by its mode: its CPU ticks so far and its memory now in kB. A SuperServer
# is one process: its own CPU time, its resident memory. A Classic server is a listener and a
# process for each connection: the CPU time of the listener, of the connections' processes that
# have ended (reaped by it) and of those running; the proportional share of memory of them all
# (their code and the shared memory counted once).
# The server and its children, as one line of process ids.
server_processes() {
    local children
    children=$(pgrep -P "$server_pid" | tr '\n' ' ' || true)
    echo "$server_pid ${children% }"
}
server_ticks() {
    if [ "$mode" = super ]; then
        awk '{ print $14 + $15 }' "/proc/$server_pid/stat"
    else
        local pid total
        total=$(awk '{ print $14 + $15 + $16 + $17 }' "/proc/$server_pid/stat")
        for pid in $(pgrep -P "$server_pid" || true); do
            total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
        done
        echo "$total"
    fi
}
server_memory_kb() {
    if [ "$mode" = super ]; then
        status_kb "$server_pid" VmRSS
    else
        local pid total=0
        for pid in $(server_processes); do
            total=$((total + $(awk '$1 == "Pss:" { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)))
        done
        echo "$total"
    fi
}

# A round's start: the server's CPU ticks, the moment (t0) and a sampler of its memory, whose
# samples go to $dir/memory.$1.
round_begin() {
    ticks=$(server_ticks)
    (while :; do server_memory_kb; sleep 0.1; done >"$dir/memory.$1") &
    sampler=$!
    pids+=("$sampler")
    t0=$(now_ns)
}
# A round's end, into the globals: its wall time in ms (wall), the server's CPU seconds (cpu), its
# memory in MiB at the peak and now (memory_max, memory_end) and its peak since it started (hwm).
round_end() {
    wall=$((($(now_ns) - t0) / 1000000))
    cpu=$(seconds $(($(server_ticks) - ticks)))
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    memory_max=$(($(sort -n "$dir/memory.$1" | tail -n 1) / 1024))
    memory_end=$(($(server_memory_kb) / 1024))
    hwm=-
    [ "$mode" = classic ] || hwm=$(($(status_kb "$server_pid" VmHWM) / 1024))
}
# A row of the table: the round, the clients that succeeded, the slowest load, the slowest
# search ready, the median and slowest search; the server's figures of round_end follow.
row() {
    rows+=("$(printf '%-30s %5s %9s %9s %9s %9s %9s %8s %8s %8s %8s' "$@" "$wall" "$cpu" "$memory_max" "$memory_end" "$hwm")")
}

# N bench clients at once through the settings, which name database $2; a table row and a line of
# details are added.
clients_round() {
    local n=$1 database=$2 label=$3 pid failed=0 round=() lines fallbacks
    local connected loaded ready search_median search_slowest load_bytes load_requests search_bytes search_requests client_cpu
    round_begin clients
    for i in $(seq "$n"); do
        MKB10_CLIENT_T0=$t0 "$build/bench/bench_clinic_client" >"$dir/client-$i.out" 2>"$dir/client-$i.err" &
        round+=($!)
    done
    for pid in "${round[@]}"; do wait "$pid" || failed=$((failed + 1)); done
    round_end clients
    lines=$(cat "$dir"/client-*.out)
    # A client whose attach to the settings' database failed says after how long (the program
    # gives an attach 5 seconds) and which fallback it was left with.
    fallbacks=$(sed -n 's/.* was not opened; after \([0-9]*\) ms.*/\1/p' "$dir"/client-*.err | median_max)
    if [ "$failed" != 0 ]; then
        detail+=("$n bench clients, $label: $failed failed, $(cat "$dir"/client-*.err | grep -c 'was not opened' || true) of them given up on the settings' database after ${fallbacks% *} ms (median; ${fallbacks#* } at the most) and left with the program's fallback; $({ grep -hv 'was not opened' "$dir"/client-*.err || true; } | sort -u | head -n 2 | paste -sd' ')")
    fi
    [ "$(values database <<<"$lines" | sort -u)" = "$database" ] ||
        clinic_die "a client opened another database than $database: $(values database <<<"$lines" | sort -u | paste -sd' ')"
    read -r _ connected <<<"$(values connected_ms <<<"$lines" | median_max)"
    read -r _ loaded <<<"$(values loaded_ms <<<"$lines" | median_max)"
    read -r _ ready <<<"$(values ready_ms <<<"$lines" | median_max)"
    read -r search_median _ <<<"$(values search_median_ms <<<"$lines" | median_max)"
    read -r _ search_slowest <<<"$(values search_slowest_ms <<<"$lines" | median_max)"
    read -r load_bytes _ <<<"$(values load_bytes_in <<<"$lines" | median_max)"
    read -r load_requests _ <<<"$(values load_requests <<<"$lines" | median_max)"
    read -r search_bytes _ <<<"$(values search_bytes_in <<<"$lines" | median_max)"
    read -r search_requests _ <<<"$(values search_requests <<<"$lines" | median_max)"
    read -r client_cpu _ <<<"$(values cpu_ms <<<"$lines" | median_max)"
    row "$n bench clients, $label" "$((n - failed))" "$loaded" "$ready" "$search_median" "$search_slowest"
    detail+=("$n bench clients, $label: $(values entries <<<"$lines" | sort -u | paste -sd/) entries each, $(values found <<<"$lines" | sort -u | paste -sd/) of $(values searches <<<"$lines" | sort -u | paste -sd/) queries found something; the slowest attach $connected ms; one client: load $load_bytes bytes received in $load_requests round trips, searches $search_bytes bytes in $search_requests round trips, its own CPU $client_cpu ms (medians); server CPU per client $(awk -v s="$cpu" -v n="$n" 'BEGIN { printf "%.0f", s * 1000 / n }') ms")
}

# N mkb10-search look-ups at once, each with one query.
searches_round() {
    local n=$1 label=$2 pid round=() answered=0 answer_median answer_slowest query
    local queries=("холера" "перелом шейки бедра" "сахарный диабет" "J18.9" "гипертензия" "инфаркт миокарда"
        "пневмония" "бронхиальная астма" "аппендицит" "мигрень")
    round_begin searches
    for i in $(seq "$n"); do
        query=${queries[$(((i - 1) % ${#queries[@]}))]}
        (
            code=0
            "$build/mkb10-search" --json "$query" >"$dir/search-$i.out" 2>"$dir/search-$i.err" || code=$?
            echo "$code $((($(now_ns) - t0) / 1000000))" >"$dir/search-$i.time"
        ) &
        round+=($!)
    done
    for pid in "${round[@]}"; do wait "$pid" || true; done
    round_end searches
    # Answered: ended with 0 and listed entries.
    for i in $(seq "$n"); do
        [ "$(cut -d' ' -f1 "$dir/search-$i.time")" = 0 ] && grep -q '"code"' "$dir/search-$i.out" &&
            answered=$((answered + 1))
    done
    [ "$answered" = "$n" ] ||
        clinic_warn "$((n - answered)) of $n look-ups failed: $(cat "$dir"/search-*.err | sort -u | head -n 3)"
    read -r answer_median answer_slowest <<<"$(cut -d' ' -f2 "$dir"/search-*.time | median_max)"
    row "$n mkb10-search, $label" "$answered" - - "$answer_median" "$answer_slowest"
}

# M workstations that stay attached, idle after one search each (mkb10-search reading queries
# from pipes), started half a second apart as a clinic's morning comes: the server's memory with
# them all attached, against before.
attached_round() {
    local m=$1 label=$2 before after i fd fds=() sessions=() answered=0 processes
    dir="$work/attached-$label"
    mkdir -p "$dir"
    before=$(server_memory_kb)
    for i in $(seq "$m"); do
        mkfifo "$dir/session-$i.in"
        "$build/mkb10-search" --json - <"$dir/session-$i.in" >"$dir/session-$i.out" 2>&1 &
        pids+=($!)
        sessions+=($!)
        exec {fd}>"$dir/session-$i.in"
        fds+=("$fd")
        printf 'холера\n' >&"$fd"
        sleep 0.5
    done
    for _ in $(seq 600); do
        answered=$({ grep -l '^{' "$dir"/session-*.out || true; } | wc -l)
        [ "$answered" -lt "$m" ] || break
        sleep 0.1
    done
    sleep 1
    after=$(server_memory_kb)
    processes=$(server_processes | wc -w)
    for fd in "${fds[@]}"; do exec {fd}>&-; done
    for i in "${sessions[@]}"; do wait "$i" || true; done
    detail+=("$m workstations attached and idle, $label: $answered answered; server memory $((after / 1024)) MiB against $((before / 1024)) MiB before: $(((after - before) / m)) kB a workstation; $processes server processes")
}

# A client configuration of this run's own in folder $1: the client's firebird.conf with the
# lines given after it added, the rest of the installation linked. The national character sets'
# module is copied: the engine loads it only from a real folder of its root.
firebird_root_copy() {
    local dir=$1 entry
    shift
    mkdir -p "$dir/intl"
    for entry in "$firebird_root"/*; do
        case $(basename "$entry") in
        firebird.conf | databases.conf | intl) ;;
        *) ln -s "$entry" "$dir/" ;;
        esac
    done
    cp "$firebird_root"/intl/* "$dir/intl/"
    { cat "$firebird_root/firebird.conf"; printf '%s\n' "$@"; } >"$dir/firebird.conf"
}

# Starts a workstation that stays attached (mkb10-search reading queries from a pipe, its answers
# in $work/$1.out) and waits for its answer to one query; the pipe's end to write to goes to
# attached_fd.
attach_workstation() {
    mkfifo "$work/$1.in"
    "$build/mkb10-search" --json - <"$work/$1.in" >"$work/$1.out" 2>&1 &
    pids+=($!)
    exec {attached_fd}>"$work/$1.in"
    printf 'холера\n' >&"$attached_fd"
    for _ in $(seq 100); do [ -s "$work/$1.out" ] && break; sleep 0.1; done
    grep -q '"code":"A00' "$work/$1.out" || clinic_die "the attached workstation got no answer: $(cat "$work/$1.out")"
}

rows=()
detail=()
# The workstation attached all along.
attach_workstation holder
holder_fd=$attached_fd

largest=$(printf '%s\n' "${rounds[@]}" | sort -n | tail -n 1)
mode=super
server_pid=$super_pid
for n in "${rounds[@]}"; do
    dir="$work/super-$n"
    mkdir -p "$dir"
    clients_round "$n" "localhost:$alias_name" SuperServer
    searches_round "$n" SuperServer
done
attached_round "$largest" SuperServer

# One client's load with wire compression, a setting of the client alone (the server follows it).
[ -f "$firebird_root/firebird.conf" ] || clinic_die "no $firebird_root/firebird.conf"
firebird_root_copy "$work/compressed" "WireCompression = true"
line=$(FIREBIRD="$work/compressed" "$build/bench/bench_clinic_client") || clinic_die "the client with wire compression failed"
detail+=("one client alone with WireCompression = true in its firebird.conf: load $(values load_bytes_in <<<"$line") bytes received, searches $(values search_bytes_in <<<"$line") bytes; loaded after $(values loaded_ms <<<"$line") ms")

if [ -n "$classic" ]; then
    # A second server in Classic mode on a free port, with copies of the database and of the
    # server's logins (the reading login and its password with them), run by the server's user.
    port=3051
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
    classic_dir="$work/classic"
    mkdir -p "$classic_dir/lock"
    cp "$work/MKB10.GDB" "$classic_dir/MKB10.GDB"
    cp "$security_database" "$classic_dir/security3.fdb"
    firebird_root_copy "$classic_dir/root" "ServerMode = Classic" "RemoteServicePort = $port" \
        "RemoteBindAddress = localhost" "SecurityDatabase = $classic_dir/security3.fdb"
    echo "security.db = $classic_dir/security3.fdb" >"$classic_dir/root/databases.conf"
    chown -R "$clinic_server_user:" "$classic_dir"
    setpriv --reuid="$clinic_server_user" --regid="$clinic_server_user" --init-groups \
        env FIREBIRD="$classic_dir/root" FIREBIRD_LOCK="$classic_dir/lock" \
        /usr/sbin/firebird -p "$port" -e "$classic_dir/root" -el "$classic_dir/lock" >"$classic_dir/server.log" 2>&1 &
    classic_pid=$!
    server_pid=$classic_pid
    for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
    kill -0 "$server_pid" 2>/dev/null || clinic_die "the Classic server did not start: $(cat "$classic_dir/server.log")"
    classic_database="localhost/$port:$classic_dir/MKB10.GDB"
    password=$(sed -n 's/^Password=//p' "$MKB10_SYSTEM_SETTINGS")
    export MKB10_SYSTEM_SETTINGS="$classic_dir/connection.conf"
    printf '[Database]\nDatabase=%s\nUser=%s\nPassword=%s\n' "$classic_database" "$reader" "$password" >"$MKB10_SYSTEM_SETTINGS"
    mode=classic
    for n in "${rounds[@]}"; do
        dir="$work/classic-$n"
        mkdir -p "$dir"
        clients_round "$n" "$classic_database" Classic
    done
    attached_round "$largest" Classic
    # The memory of one connection's process, seen alone.
    attach_workstation classic-one
    one=$(pgrep -P "$server_pid" | head -n 1)
    [ -z "$one" ] || detail+=("Classic: one connection's process after its load and a search: RSS $(($(status_kb "$one" VmRSS) / 1024)) MiB, of it its own (private) $(($(awk '$1 ~ /^Private_(Clean|Dirty):$/ { s += $2 } END { print s }' "/proc/$one/smaps_rollup") / 1024)) MiB")
    exec {attached_fd}>&-
fi

echo "The published classification on this machine's server (login $reader, through the settings); $(nproc) cores shared by the server and every client."
echo "Times in ms from the round's start. bench clients: loaded/ready = the slowest client's classification fetched/search built; search = the median of the clients' median searches, slowest = the slowest single search."
echo "mkb10-search: each a whole one-shot run (connect, load, build, one search); search = the median run, slowest = the slowest."
echo "Server: CPU seconds used in the round; memory at the round's peak (sampled every 0.1 s) and end; HWM = the process's peak since it started."
echo "SuperServer memory is the process's resident memory; Classic memory the proportional share (Pss) of the listener and the connections' processes together."
printf '%-30s %5s %9s %9s %9s %9s %9s %8s %8s %8s %8s\n' "round" "ok" "loaded" "ready" "search" "slowest" "round ms" "srv CPU" "mem max" "mem end" "HWM"
printf '%-30s %5s %9s %9s %9s %9s %9s %8s %8s %8s %8s\n' "" "" "ms" "ms" "ms" "ms" "" "s" "MiB" "MiB" "MiB"
printf '%s\n' "${rows[@]}"
printf '%s\n' "${detail[@]}"
conf="$(dirname "$clinic_databases_conf")/firebird.conf"
setting() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$conf" | tail -n 1 | grep . || echo "$2 (default)"; }
# shellcheck disable=SC2016 # mon$ names are Firebird's, not shell variables
page_size=$(printf 'set heading off;\nselect mon$page_size from mon$database;\n' | clinic_isql "localhost:$alias_name" | awk 'NF { print $1 }')
echo "The server on port 3050: ServerMode $(setting ServerMode Super), DefaultDbCachePages $(setting DefaultDbCachePages 2048); the database: $(stat -c %s "$work/MKB10.GDB") bytes in pages of $page_size bytes"
