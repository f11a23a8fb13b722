# shellcheck shell=bash
# Shared steps of the end-to-end tests of a clinic's server: the Firebird server on this machine
# prepared with the scripts of tools/, an alias and a reading login of the test's own, taken away
# at the end. Sourced after lib.sh.
clinic_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)
# The tests' server takes SYSDBA with the password tools/start-firebird-server.sh gives it, a
# publicly known one, and listens on this machine only: the scripts are told they run on such a
# test server (and refuse it otherwise, as tests/e2e/clinic_refusals.sh checks).
export MKB10_DB_PASSWORD=${MKB10_DB_PASSWORD:-tulipwood}
export MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD=1
# shellcheck source=tools/clinic-server-lib.sh
source "$clinic_tools/clinic-server-lib.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

# Skips the test (or fails it, when MKB10_REQUIRE_SERVER is set) unless it runs as root beside a
# Firebird server on localhost that takes SYSDBA's password.
clinic_require_server() {
    [ "$(id -u)" = 0 ] || no_server "the scripts for the server run as root only"
    { command -v isql-fb >/dev/null && command -v gfix >/dev/null; } || no_server "isql-fb and gfix (firebird3.0-utils) are not installed"
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null || no_server "no Firebird server on localhost"
    [ -f "$clinic_databases_conf" ] || no_server "no $clinic_databases_conf"
    (clinic_sysdba_accepts "$clinic_sysdba_password") || no_server "the server refuses SYSDBA's password (MKB10_DB_PASSWORD)"
}

# The test's alias and reading login (set by the test before anything is made on the server).
alias_name=""
reader=""
clinic_session_fd=""

# Takes away what the test made on the server, then the rest (e2e_cleanup).
clinic_cleanup() {
    [ -z "$clinic_session_fd" ] || exec {clinic_session_fd}>&-
    if [ -n "$alias_name" ] && grep -qi "^[[:space:]]*${alias_name}[[:space:]]*=" "$clinic_databases_conf" 2>/dev/null; then
        (clinic_remove_alias "$alias_name") || echo "could not take $alias_name out of $clinic_databases_conf"
    fi
    [ -z "$reader" ] || (clinic_drop_login "$reader") || true
    e2e_cleanup
}
trap clinic_cleanup EXIT
trap 'exit 1' TERM INT HUP

# Two editions of the demo classification: $1 imported from the demo, $2 from the demo changed by
# the sed program $3, which must put the text $4 in it. Both readable by the server.
# shellcheck disable=SC2154 # e2e_build and e2e_work are lib.sh's, sourced before this file
clinic_demo_editions() {
    local first=$1 second=$2 change=$3 marker=$4
    mkdir -p "$(dirname "$first")" "$(dirname "$second")"
    "$e2e_build/mkb10-import" "${MKB10_DEMO_CSV:?}" "$first" >/dev/null
    sed "$change" "$MKB10_DEMO_CSV" >"$e2e_work/second.csv"
    grep -q "$marker" "$e2e_work/second.csv" || fail "the second edition's change did not apply"
    "$e2e_build/mkb10-import" "$e2e_work/second.csv" "$second" >/dev/null
    chmod -R a+rX "$(dirname "$first")" "$(dirname "$second")"
}

# The test's server folder, server_dir, with two editions of the demo classification: first, and
# second with the name of class II changed.
clinic_two_editions() {
    server_dir="$e2e_work/server"
    first="$server_dir/MKB10-1.GDB"
    second="$server_dir/MKB10-2.GDB"
    clinic_demo_editions "$first" "$second" '/^102;/s/НОВООБРАЗОВАНИЯ/НОВООБРАЗОВАНИЯ (ИЗДАНИЕ ВТОРОЕ)/' 'ИЗДАНИЕ ВТОРОЕ'
}

# Starts a client ("$@") that reads from a pipe, as a workstation that stays attached; its output
# goes to $e2e_work/session.out, its process id to clinic_session_pid and the pipe's end to write
# to, clinic_session_fd.
clinic_start_session() {
    mkfifo "$e2e_work/session.in"
    "$@" <"$e2e_work/session.in" >"$e2e_work/session.out" 2>&1 &
    clinic_session_pid=$!
    e2e_pids+=("$clinic_session_pid")
    exec {clinic_session_fd}>"$e2e_work/session.in"
}

# Closes the session's input and waits for the client to end (10 seconds at most).
clinic_end_session() {
    exec {clinic_session_fd}>&-
    clinic_session_fd=""
    e2e_wait_exit "$clinic_session_pid" 10 || fail "the session did not end"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
