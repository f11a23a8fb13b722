#!/usr/bin/env bash
# setup-clinic-server.sh stopped by a signal at its steps: the reading login and the settings
# always stay a working pair, the file served is never left writable, the alias stands for what it
# stood for before a run that did not end well, and nothing the run made is left: no copy of a
# database, no scratch folder, no new file beside databases.conf or the settings. What runs killed
# outright (SIGKILL) left is removed by the next run, what a running one holds is not.
# The signal comes from a stand-in for isql-fb on the PATH that sends it when it is given the
# statements of the step, then runs the real isql-fb: the same point every time; or from one for
# flock, once the run holds the lock of databases.conf's folder. Ctrl-C is the
# whole process group's SIGINT, as a terminal sends it.
# Run as root with the Firebird server on localhost.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/clinic_lib.sh
source "$(dirname "$0")/clinic_lib.sh"
tools=$clinic_tools
clinic_require_server

alias_name=clinic_interrupted_$$
reader=MKB10_INTERRUPTED_READER
settings=$MKB10_SYSTEM_SETTINGS
clinic_two_editions
setup=(bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader")
out=$("${setup[@]}" "$first" 2>&1) || fail "setup failed: $out"

# The stand-in for isql-fb.
mkdir -p "$e2e_work/bin"
cat >"$e2e_work/bin/isql-fb" <<EOF
#!/usr/bin/env bash
input=\$(cat)
if [ -n "\${SIGNAL_AT:-}" ] && [[ \$input == *"\$SIGNAL_AT"* ]] && mkdir "$e2e_work/signal-sent" 2>/dev/null; then
    kill -s "\$SIGNAL" -- "\$(cat "$e2e_work/signal-target")"
fi
exec $(command -v isql-fb) "\$@" <<<"\$input"
EOF
chmod 755 "$e2e_work/bin/isql-fb"
# The stand-in for flock: at "the conf lock" it sends the signal once the lock is taken, the run
# then holding it.
cat >"$e2e_work/bin/flock" <<EOF
#!/usr/bin/env bash
$(command -v flock) "\$@"
code=\$?
if [ "\${SIGNAL_AT:-}" = "the conf lock" ] && [ "\$code" = 0 ] && mkdir "$e2e_work/signal-sent" 2>/dev/null; then
    kill -s "\$SIGNAL" -- "\$(cat "$e2e_work/signal-target")"
fi
exit \$code
EOF
chmod 755 "$e2e_work/bin/flock"

# The login and the settings work together.
pair_works() {
    local password
    password=$(sed -n 's/^Password=//p' "$settings")
    printf '%s\n' "select 1 from rdb\$database;" | ISC_USER=$reader ISC_PASSWORD=$password isql-fb -q -b "localhost:$alias_name" >/dev/null 2>&1
}
read_only() {
    printf '%s\n' "set heading off;" "select 'mode ' || mon\$read_only from mon\$database;" |
        clinic_isql "localhost:$1" 2>&1 | sed -n 's/^[[:space:]]*mode \([01]\).*/\1/p'
}
# What run $1 (a process id) made beside the database, databases.conf and the settings, and left.
leftovers() {
    find "$server_dir" "$(dirname "$clinic_databases_conf")" "$(dirname "$settings")" -maxdepth 1 \
        \( -name ".*.grant.$1.*" -o -name ".*.scratch.$1.*" -o -name ".*.conf.$1.*" \)
}

# Runs the set-up of database $1 with signal $2 sent to $3 ("process" or "group") when isql-fb is
# given $4; its exit code goes to code.
run_signalled() {
    local database=$1 signal=$2 target=$3 at=$4 pid
    rm -rf "$e2e_work/signal-sent"
    # A command started in the background ignores SIGINT unless told otherwise; as from a terminal,
    # in a process group of its own.
    PATH="$e2e_work/bin:$PATH" SIGNAL=$signal SIGNAL_AT=$at setsid env --default-signal=INT "${setup[@]}" "$database" \
        >"$e2e_work/run.out" 2>&1 &
    pid=$!
    last_run=$pid
    if [ "$target" = group ]; then echo "-$pid" >"$e2e_work/signal-target"; else echo "$pid" >"$e2e_work/signal-target"; fi
    e2e_pids+=("$pid")
    e2e_wait_exit "$pid" 120 || fail "the set-up did not end"
    code=$e2e_exit_code
    [ -d "$e2e_work/signal-sent" ] || fail "no signal was sent at '$at': $(cat "$e2e_work/run.out")"
}

# database|signal|to|at the statement|exit code|the alias after it: first, second, or before (as it was)
cases=(
    "second|INT|group|grant select|130|before"
    "second|TERM|process|grant select|143|before"
    "second|INT|group|create or alter user|0|second"
    "first|TERM|process|create or alter user|0|first"
    "second|HUP|process|select 'entries '|129|before"
    "second|INT|group|the conf lock|130|before"
    "second|TERM|process|the conf lock|143|before"
)
for case in "${cases[@]}"; do
    IFS='|' read -r which signal target at expected_code expected_alias <<<"$case"
    declare -n database=$which
    before_alias=$(clinic_alias_target "$alias_name")
    before_second=$(sha256sum <"$second")
    # The signal file must exist before the stand-in looks for it.
    echo "" >"$e2e_work/signal-target"
    started=$SECONDS
    run_signalled "$database" "$signal" "$target" "$at"
    echo "  SIG$signal ($target) at '$at': exit code $code"
    # Putting the alias back never waits for the run's own lock.
    ! grep -q "could not put the alias" "$e2e_work/run.out" || fail "the alias was not put back: $(cat "$e2e_work/run.out")"
    [ $((SECONDS - started)) -lt 25 ] || fail "the run took $((SECONDS - started)) s to end: $(cat "$e2e_work/run.out")"
    [ "$code" = "$expected_code" ] || fail "exit code $code, not $expected_code: $(cat "$e2e_work/run.out")"
    pair_works || fail "the login and the settings no longer work together: $(cat "$e2e_work/run.out")"
    case $expected_alias in
    before) want=$before_alias ;;
    first) want=$first ;;
    second) want=$second ;;
    esac
    [ "$(clinic_alias_target "$alias_name")" = "$want" ] ||
        fail "the alias stands for $(clinic_alias_target "$alias_name"), not $want: $(cat "$e2e_work/run.out")"
    [ "$(read_only "$want")" = 1 ] || fail "$want is not read-only"
    [ "$code" = 0 ] || [ "$which" != second ] || [ "$expected_alias" != before ] || [ "$at" != "grant select" ] ||
        [ "$(sha256sum <"$second")" = "$before_second" ] || fail "an interrupted grant changed $second"
    [ -z "$(leftovers "$last_run")" ] || fail "left behind: $(leftovers "$last_run")"
    unset -n database
done

echo "what killed runs left"
dead=$(bash -c 'echo $$')
for left in "$server_dir/.MKB10-1.GDB.grant.$dead.aaaaaa" "$(dirname "$clinic_databases_conf")/.databases.conf.$dead.aaaaaa" \
    "$(dirname "$settings")/.connection.conf.$dead.aaaaaa"; do
    : >"$left"
done
mkdir "$server_dir/.MKB10-1.GDB.scratch.$dead.aaaaaa"
# One of a run still going (this shell's) stays.
held="$server_dir/.MKB10-1.GDB.grant.$$.aaaaaa"
: >"$held"
out=$("${setup[@]}" "$first" 2>&1) || fail "setup failed: $out"
[ -z "$(leftovers "$dead")" ] || fail "what killed runs left is still there: $(leftovers "$dead")"
[ -e "$held" ] || fail "a file of a run still going was removed"
rm -f "$held"
pair_works || fail "the login and the settings no longer work together"
echo "PASS"
