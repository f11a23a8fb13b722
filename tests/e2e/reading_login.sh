#!/usr/bin/env bash
# A clinic's server, for real. setup-clinic-server.sh makes a login that the server lets select
# from MKB10 and nothing else: every change is refused for lack of permission, also on a
# read-write copy of the database, where the refusal cannot come from the read-only mode. The
# alias it sets works at once, and the program's settings it writes keep their comments and
# carry the password only when asked to. switch-clinic-edition.sh then moves the alias to a new
# edition while a client stays attached to the old one: that client goes on reading the old
# edition, a new attach reads the new one.
# Run as root with the Firebird server on localhost. The machine's own program settings are left
# alone; the alias and the login made here are taken away at the end.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/clinic_lib.sh
source "$(dirname "$0")/clinic_lib.sh"
tools=$clinic_tools
sources=$(cd "$(dirname "$0")/../.." && pwd)
clinic_require_server

alias_name=mkb10_test_$$
reader=MKB10_TEST_READER
settings=$MKB10_SYSTEM_SETTINGS
server_dir="$e2e_work/server"
first="$server_dir/MKB10-1.GDB"
second="$server_dir/MKB10-2.GDB"
copy="$server_dir/read-write.gdb"
real_settings=/etc/zemrion-mkb10/connection.conf
real_settings_before=$({ sha256sum <"$real_settings"; } 2>/dev/null || echo absent)
conf_mode_before=$(stat -c '%U:%G %a' "$clinic_databases_conf")

# Runs SQL (standard input) as the reading login with password $1 on database $2.
as_reader() {
    ISC_USER=$reader ISC_PASSWORD=$1 isql-fb -q -ch UTF8 -b "$2" 2>&1
}
as_sysdba() {
    clinic_isql -ch UTF8 "$1" 2>&1
}
# The value of the line tagged $1 in standard input ("tag value"), blanks at its ends left out.
tagged() {
    sed -n "s/^[[:space:]]*$1 //p" | sed 's/[[:space:]]*$//'
}
# The privileges of the reading login in database $1 as SYSDBA sees them through the server.
privileges() {
    printf '%s\n' "set heading off;" \
        "select 'privilege ' || trim(rdb\$privilege) || ' ' || trim(rdb\$relation_name) from rdb\$user_privileges where rdb\$user = '$reader';" |
        as_sysdba "localhost:$1" | tagged privilege | sort | paste -sd,
}
read_only() {
    printf '%s\n' "set heading off;" "select 'mode ' || mon\$read_only from mon\$database;" |
        as_sysdba "localhost:$1" | tagged mode
}
name_query="set heading off;
select 'name ' || MKB_VALUES from MKB10 where VALUES_UID = 102;
select 'file ' || mon\$database_name from mon\$database;"

# Two editions: the demo, and the demo with the name of one class changed.
clinic_demo_editions "$first" "$second" '/^102;/s/НОВООБРАЗОВАНИЯ/НОВООБРАЗОВАНИЯ (ИЗДАНИЕ ВТОРОЕ)/' 'ИЗДАНИЕ ВТОРОЕ'
entries=$(printf '%s\n' "set heading off;" "select 'entries ' || count(*) from MKB10;" | as_sysdba "$first" | tagged entries)
[ "${entries:-0}" -gt 0 ] || fail "the imported database has no entries"

echo "setup-clinic-server.sh"
# A password that would be written nowhere is refused before anything is done.
if bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" --no-settings "$first" >"$e2e_work/refused.out" 2>&1; then
    fail "a run with --no-settings and without --show-password went ahead"
fi
grep -q -- --show-password "$e2e_work/refused.out" || fail "no hint at --show-password: $(cat "$e2e_work/refused.out")"
[ ! -e "$settings" ] || fail "settings written by a refused run"

start=$(now_ms)
out=$(bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" "$first" 2>&1) || fail "setup failed: $out"
echo "  first run: $(($(now_ms) - start)) ms"
# shellcheck disable=SC2001 # a prefix on every line, which ${//} cannot put
echo "$out" | sed 's/^/    /'
password=$(sed -n 's/^Password=//p' "$settings")
[[ $password =~ ^[A-Za-z0-9]{20}$ ]] || fail "the settings hold no password of 20 letters and digits"
[[ $out != *"$password"* ]] || fail "the password was printed without --show-password"
[ "$(stat -c '%U:%G %a' "$settings")" = "root:root 644" ] || fail "settings file $(stat -c '%U:%G %a' "$settings")"
[ "$(stat -c %a "$(dirname "$settings")")" = 755 ] || fail "settings folder mode $(stat -c %a "$(dirname "$settings")")"
[ "$(grep -E '^[A-Za-z]+=' "$settings" | paste -sd,)" = "Database=localhost:$alias_name,User=$reader,Password=$password" ] ||
    fail "the settings' keys: $(grep -E '^[A-Za-z]+=' "$settings" | paste -sd,)"
# The file keeps the template's comments: only the key lines differ. The scripts carry the
# template themselves (they are installed without the sources); it is the one in data/.
keys='s/^#?(Database|User|Password|PasswordVariable)=.*$/\1=/'
diff <(sed -E "$keys" "$sources/data/connection.conf") <(sed -E "$keys" "$settings") >/dev/null ||
    fail "the settings' comments differ from data/connection.conf"
diff <(clinic_settings_template) "$sources/data/connection.conf" >/dev/null ||
    fail "the template in clinic-server-lib.sh differs from data/connection.conf"
[ "$(clinic_alias_target "$alias_name")" = "$first" ] || fail "databases.conf: $(grep -i "$alias_name" "$clinic_databases_conf")"

echo "the reading login"
answer=$(printf '%s\n' "set heading off;" "select 'entries ' || count(*) from MKB10;" | as_reader "$password" "localhost:$alias_name")
[ "$(tagged entries <<<"$answer")" = "$entries" ] || fail "the reader through the alias: $answer"
echo "  reads $entries entries through localhost:$alias_name"
[ "$(privileges "$first")" = "S MKB10" ] || fail "the reader's privileges: $(privileges "$first")"
[ "$(read_only "$first")" = 1 ] || fail "the database was left in read-write mode"
admin=$(printf '%s\n' "set heading off;" "select 'admin ' || iif(sec\$admin, 1, 0) from sec\$users where sec\$user_name = '$reader';" |
    clinic_server_sql | tagged admin)
[ "$admin" = 0 ] || fail "the login is missing or an administrator ($admin)"

changes=(
    "insert into MKB10 (VALUES_UID, MKB_VALUES, WITHDRAWN) values (999999, 'x', 0);|no permission for INSERT access to TABLE MKB10"
    "update MKB10 set MKB_VALUES = 'x' where VALUES_UID = 102;|no permission for UPDATE access to TABLE MKB10"
    "delete from MKB10;|no permission for DELETE access to TABLE MKB10"
    "drop table MKB10;|no permission for DROP access to TABLE MKB10"
    "alter table MKB10 add EXTRA integer;|no permission for ALTER access to TABLE MKB10"
    "create table EXTRA (A integer);|There is no privilege for this operation"
    "create index EXTRA_CODE on MKB10 (MKB_CODE);|no permission for ALTER access to TABLE MKB10"
    "grant select on MKB10 to PUBLIC;|no grant option for privilege SELECT on table/view MKB10"
)
# Refusals as they come, one a line.
refusal() {
    grep -v -e '^Statement failed' -e '^After line' <<<"$1" | paste -sd' '
}
# On the database in service every change fails, some of them whatever the login (it is
# read-only).
for change in "${changes[@]}"; do
    statement=${change%%|*}
    if answer=$(printf '%s\ncommit;\n' "$statement" | as_reader "$password" "localhost:$alias_name"); then
        fail "the server took '$statement' from the reader: $answer"
    fi
    echo "  $statement -> $(refusal "$answer")"
done

echo "the reading login on a read-write copy"
cp "$first" "$copy"
chown "$clinic_server_user:$clinic_server_user" "$copy"
clinic_gfix -mode read_write "localhost:$copy" || fail "cannot switch the copy to read-write"
[ "$(read_only "$copy")" = 0 ] || fail "the copy is not read-write"
# SYSDBA may write there: a refusal is the login's.
printf '%s\n' "insert into MKB10 (VALUES_UID, MKB_VALUES, WITHDRAWN) values (999999, 'x', 0);" "rollback;" |
    as_sysdba "localhost:$copy" >/dev/null || fail "SYSDBA cannot write to the read-write copy"
for change in "${changes[@]}"; do
    statement=${change%%|*} expected=${change#*|}
    if answer=$(printf '%s\ncommit;\n' "$statement" | as_reader "$password" "localhost:$copy"); then
        fail "the server took '$statement' from the reader: $answer"
    fi
    [[ $answer == *"$expected"* ]] || fail "'$statement' refused otherwise than with '$expected': $answer"
    [[ $answer != *read-only* ]] || fail "'$statement' refused for the read-only mode: $answer"
    echo "  $statement -> $(refusal "$answer")"
done
state=$(printf '%s\n' "set heading off;" \
    "select 'entries ' || count(*) from MKB10;" \
    "select 'name ' || MKB_VALUES from MKB10 where VALUES_UID = 102;" \
    "select 'extra ' || count(*) from rdb\$relations where rdb\$relation_name = 'EXTRA';" \
    "select 'columns ' || count(*) from rdb\$relation_fields where rdb\$relation_name = 'MKB10';" \
    "select 'indices ' || count(*) from rdb\$indices where rdb\$index_name = 'EXTRA_CODE';" \
    "select 'public ' || count(*) from rdb\$user_privileges where rdb\$user = 'PUBLIC' and rdb\$relation_name = 'MKB10';" |
    as_sysdba "localhost:$copy")
[ "$(tagged entries <<<"$state")" = "$entries" ] || fail "entries changed: $state"
[[ $(tagged name <<<"$state") == *"НОВООБРАЗОВАНИЯ (класс II)" ]] || fail "the name changed: $state"
[ "$(tagged extra <<<"$state")/$(tagged columns <<<"$state")/$(tagged indices <<<"$state")/$(tagged public <<<"$state")" = 0/8/0/0 ] ||
    fail "the metadata changed: $state"

echo "setup-clinic-server.sh again"
start=$(now_ms)
out=$(MKB10_TEST_PW=unused bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" \
    --password-variable MKB10_TEST_PW --show-password "$first" 2>&1) || fail "the second run failed: $out"
echo "  with --password-variable: $(($(now_ms) - start)) ms"
[[ $out == *"already may select"* ]] || fail "the grant was made again: $out"
second_password=$(sed -n "s/^ *password of $reader: //p" <<<"$out")
[[ $second_password =~ ^[A-Za-z0-9]{20}$ && $second_password != "$password" ]] || fail "no new password shown: $out"
[ "$(grep -E '^[A-Za-z]+=' "$settings" | paste -sd,)" = "Database=localhost:$alias_name,User=$reader,PasswordVariable=MKB10_TEST_PW" ] ||
    fail "the settings' keys: $(grep -E '^[A-Za-z]+=' "$settings" | paste -sd,)"
! grep -q -e "$password" -e "$second_password" "$settings" || fail "a password stayed in the settings"
answer=$(printf '%s\n' "select 1 from rdb\$database;" | as_reader "$password" "localhost:$alias_name") &&
    fail "the password before still works"
# Refused as a login (SQLSTATE 28000: invalid authorization).
[[ $answer == *"SQLSTATE = 28000"* ]] || fail "the password before: $answer"
printf '%s\n' "select 1 from rdb\$database;" | as_reader "$second_password" "localhost:$alias_name" >/dev/null ||
    fail "the new password does not work"

before=$(sha256sum <"$settings")
start=$(now_ms)
out=$(bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" --no-settings --show-password "$first" 2>&1) ||
    fail "the run with --no-settings failed: $out"
echo "  with --no-settings: $(($(now_ms) - start)) ms"
[ "$(sha256sum <"$settings")" = "$before" ] || fail "--no-settings changed the settings"
password=$(sed -n "s/^ *password of $reader: //p" <<<"$out")
printf '%s\n' "select 1 from rdb\$database;" | as_reader "$password" "localhost:$alias_name" >/dev/null ||
    fail "the password shown does not work"
[ "$(clinic_alias_target "$alias_name")" = "$first" ] || fail "databases.conf after the runs: $(grep -i "$alias_name" "$clinic_databases_conf")"
[ "$(grep -ci "^[[:space:]]*${alias_name}[[:space:]]*=" "$clinic_databases_conf")" = 1 ] || fail "the alias is there more than once"

echo "switch-clinic-edition.sh"
if bash "$tools/switch-clinic-edition.sh" --alias "nothing_$alias_name" --user "$reader" "$second" >/dev/null 2>&1; then
    fail "a switch of an alias that is not there went ahead"
fi
# A workstation attached through the alias to the edition in service.
ISC_USER=$reader ISC_PASSWORD=$password clinic_start_session isql-fb -q -ch UTF8 "localhost:$alias_name"
printf '%s\n' "$name_query" >&"$clinic_session_fd"
attached() {
    printf '%s\n' "set heading off;" \
        "select 'attached ' || count(*) from mon\$attachments where mon\$user = '$reader' and mon\$system_flag = 0;" |
        as_sysdba "localhost:$first" | tagged attached
}
for _ in $(seq 50); do
    [ "$(attached)" = 1 ] && break
    sleep 0.2
done
[ "$(attached)" = 1 ] || fail "the session did not attach: $(cat "$e2e_work/session.out")"

start=$(now_ms)
out=$(bash "$tools/switch-clinic-edition.sh" --alias "$alias_name" --user "$reader" "$second" 2>&1) || fail "the switch failed: $out"
echo "  switched in $(($(now_ms) - start)) ms"
# shellcheck disable=SC2001 # a prefix on every line, which ${//} cannot put
echo "$out" | sed 's/^/    /'
[[ $out == *"attached to it now: 1"* ]] || fail "the switch did not count the attached session"
[ "$(clinic_alias_target "$alias_name")" = "$second" ] || fail "databases.conf: $(grep -i "$alias_name" "$clinic_databases_conf")"
[ -f "$first" ] || fail "the edition before was removed"
[ "$(privileges "$second")" = "S MKB10" ] || fail "the reader's privileges in the new edition: $(privileges "$second")"
[ "$(read_only "$second")" = 1 ] || fail "the new edition was left in read-write mode"

# A new attach through the alias reads the new edition.
answer=$(printf '%s\n' "$name_query" | as_reader "$password" "localhost:$alias_name")
[ "$(tagged file <<<"$answer")" = "$second" ] || fail "a new attach opened: $answer"
[[ $(tagged name <<<"$answer") == *"ИЗДАНИЕ ВТОРОЕ"* ]] || fail "a new attach reads: $answer"
echo "  a new attach reads: $(tagged name <<<"$answer")"
# And so does the program, with the login its settings name.
found=$(MKB10_TEST_PW=$password "$e2e_build/mkb10-search" --db "localhost:$alias_name" "издание второе") ||
    fail "mkb10-search through the alias: $found"
[[ $found == *"ИЗДАНИЕ ВТОРОЕ"* ]] || fail "mkb10-search through the alias found: $found"

# The session attached before goes on with the edition it opened.
printf '%s\n' "$name_query" >&"$clinic_session_fd"
clinic_end_session
session=$(cat "$e2e_work/session.out")
[ "$(tagged name <<<"$session" | wc -l)" = 2 ] || fail "the session's answers: $session"
[ "$(tagged name <<<"$session" | grep -c 'ИЗДАНИЕ ВТОРОЕ' || true)" = 0 ] || fail "the session read the new edition: $session"
[ "$(tagged file <<<"$session" | sort -u)" = "$first" ] || fail "the session's database: $session"
echo "  the session attached before still reads: $(tagged name <<<"$session" | tail -n 1)"
for _ in $(seq 25); do
    [ "$(attached)" = 0 ] && break
    sleep 0.2
done
[ "$(attached)" = 0 ] || fail "an attachment to the edition before stayed"

real_settings_after=$({ sha256sum <"$real_settings"; } 2>/dev/null || echo absent)
[ "$real_settings_after" = "$real_settings_before" ] || fail "$real_settings was changed"
[ "$(stat -c '%U:%G %a' "$clinic_databases_conf")" = "$conf_mode_before" ] ||
    fail "$clinic_databases_conf is $(stat -c '%U:%G %a' "$clinic_databases_conf") now, $conf_mode_before before"
leftovers=$(find "$(dirname "$clinic_databases_conf")" "$(dirname "$settings")" -maxdepth 1 -name '.*.conf.*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "PASS"
