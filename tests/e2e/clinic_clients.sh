#!/usr/bin/env bash
# A clinic's workstations on one server, for real: with the classification put on the server by
# setup-clinic-server.sh, twelve mkb10-search processes started at once, none told which database,
# each open it through the settings with the reading login and find the entry its query is
# about. Then switch-clinic-edition.sh moves the alias to a new edition while one mkb10-search
# stays attached: that one goes on answering from the edition it opened, a new one answers from
# the new edition.
# Run as root with the Firebird server on localhost. The machine's own program settings are left
# alone; the alias and the login made here are taken away at the end.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/clinic_lib.sh
source "$(dirname "$0")/clinic_lib.sh"
clinic_require_server

alias_name=clinic_clients_$$
reader=MKB10_CLIENTS_READER
server_dir="$e2e_work/server"
first="$server_dir/MKB10-1.GDB"
second="$server_dir/MKB10-2.GDB"
search=("$e2e_build/mkb10-search")
test_start=$(now_ms)

# The second edition names A05.1 otherwise.
clinic_demo_editions "$first" "$second" '/^154;/s/"Ботулизм"/"Ботулизм пищевой"/' '"Ботулизм пищевой"'
out=$(bash "$clinic_tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader" "$first" 2>&1) ||
    fail "setup failed: $out"

echo "the settings and the reading login"
version=$("${search[@]}" --version) || fail "mkb10-search --version: $version"
grep -qx "login: $reader" <<<"$version" || fail "--version: $version"
grep -qx "database: localhost:$alias_name" <<<"$version" || fail "--version: $version"
# shellcheck disable=SC2001 # a prefix on every line, which ${//} cannot put
echo "$version" | sed 's/^/  /'

# Field $1 of the first entry of the JSON answer in file $2.
first_field() {
    grep -o '"entries":\[{[^}]*' "$2" | grep -o "\"$1\":\"[^\"]*\"" | head -n 1 | cut -d'"' -f4
}
# Each query with the entry it is about in the demo classification.
queries=(
    "брюшной тиф|A01.0"
    "паратиф A|A01.1"
    "ботулизм|A05.1"
    "лямблиоз|A07.1"
    "балантидиаз|A07.0"
    "криптоспоридиоз|A07.2"
    "ротавирусный энтерит|A08.0"
    "A04.7|A04.7"
    "амёбный абсцесс печени|A06.4"
    "сальмонеллёзная септицемия|A02.1"
    "shigella sonnei|A03.3"
    "норовирус|A08.1"
)
echo "${#queries[@]} workstations at once"
start=$(now_ms)
pids=()
for i in "${!queries[@]}"; do
    "${search[@]}" --json "${queries[$i]%|*}" >"$e2e_work/answer-$i.out" 2>"$e2e_work/answer-$i.err" &
    pids+=($!)
done
e2e_pids+=("${pids[@]}")
for i in "${!queries[@]}"; do
    e2e_wait_exit "${pids[$i]}" 40 || fail "workstation $i did not end"
    query=${queries[$i]%|*} expected=${queries[$i]#*|}
    [ "$e2e_exit_code" = 0 ] || fail "'$query' ended with $e2e_exit_code: $(cat "$e2e_work/answer-$i.err")"
    code=$(first_field code "$e2e_work/answer-$i.out")
    [ "$code" = "$expected" ] || fail "'$query' first found ${code:-nothing}, not $expected: $(cat "$e2e_work/answer-$i.out")"
done
echo "  all answered in $(($(now_ms) - start)) ms, each with the expected first entry"

echo "a new edition while a workstation stays attached"
clinic_start_session "${search[@]}" --json -
# Asks the attached workstation $1; its answer goes to $e2e_work/last.out.
ask() {
    local before
    before=$(grep -c '^{' "$e2e_work/session.out" || true)
    printf '%s\n' "$1" >&"$clinic_session_fd"
    for _ in $(seq 100); do
        [ "$(grep -c '^{' "$e2e_work/session.out" || true)" -gt "$before" ] && break
        sleep 0.1
    done
    grep '^{' "$e2e_work/session.out" | tail -n 1 >"$e2e_work/last.out"
    [ "$(grep -c '^{' "$e2e_work/session.out" || true)" -gt "$before" ] || fail "no answer to '$1': $(cat "$e2e_work/session.out")"
}
# The code, name and stage of the first entry of answer $1.
first_entry() {
    printf '%s/%s/%s\n' "$(first_field code "$1")" "$(first_field name "$1")" "$(first_field stage "$1")"
}
ask "ботулизм"
[ "$(first_entry "$e2e_work/last.out")" = "A05.1/Ботулизм/literal" ] ||
    fail "the attached workstation before the switch: $(cat "$e2e_work/last.out")"

start=$(now_ms)
out=$(bash "$clinic_tools/switch-clinic-edition.sh" --alias "$alias_name" --user "$reader" "$second" 2>&1) ||
    fail "the switch failed: $out"
echo "  switched in $(($(now_ms) - start)) ms"
[[ $out == *"attached to it now: 1"* ]] || fail "the switch did not count the attached workstation: $out"

# A workstation started now reads the new edition: the new name, found by the server's search.
"${search[@]}" --json "ботулизм" >"$e2e_work/new.out" 2>&1 || fail "a new workstation: $(cat "$e2e_work/new.out")"
[ "$(first_entry "$e2e_work/new.out")" = "A05.1/Ботулизм пищевой/literal" ] ||
    fail "a new workstation after the switch: $(cat "$e2e_work/new.out")"
echo "  a new workstation: $(first_entry "$e2e_work/new.out")"

# The attached one still reads the edition it opened: its entries, and the server's search
# there, which finds no entry with the new name's words together.
ask "ботулизм"
[ "$(first_entry "$e2e_work/last.out")" = "A05.1/Ботулизм/literal" ] ||
    fail "the attached workstation after the switch: $(cat "$e2e_work/last.out")"
echo "  the attached workstation: $(first_entry "$e2e_work/last.out")"
ask "ботулизм пищевой"
! grep -q '"stage":"literal"' "$e2e_work/last.out" ||
    fail "the attached workstation's search ran on the new edition: $(cat "$e2e_work/last.out")"
clinic_end_session
[ "$e2e_exit_code" = 0 ] || fail "the attached workstation ended with $e2e_exit_code: $(cat "$e2e_work/session.out")"
echo "  in $(($(now_ms) - test_start)) ms in all"
echo "PASS"
