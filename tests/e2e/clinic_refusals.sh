#!/usr/bin/env bash
# What the scripts for a clinic's server refuse, with nothing changed: a server that still takes
# SYSDBA with a publicly known password (and the tests' own way past that on a server of another
# kind), no SYSDBA password given, and database paths that are not what they seem (a backslash, a
# link to a secret, a file that is no database, a second name, another user's file, a folder others
# may write). A path refused leaves the alias, the settings and the file given as they were.
# Run as root with the Firebird server on localhost. The machine's own program settings are left
# alone; the alias and the login made here are taken away at the end.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/clinic_lib.sh
source "$(dirname "$0")/clinic_lib.sh"
tools=$clinic_tools
clinic_require_server

alias_name=clinic_refusals_$$
reader=MKB10_REFUSALS_READER
settings=$MKB10_SYSTEM_SETTINGS
clinic_two_editions

setup=(bash "$tools/setup-clinic-server.sh" --alias "$alias_name" --user "$reader")
# shellcheck disable=SC2034 # run by its name (declare -n below)
switch=(bash "$tools/switch-clinic-edition.sh" --alias "$alias_name" --user "$reader")
out=$("${setup[@]}" "$first" 2>&1) || fail "setup failed: $out"
[[ $out == *"MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD"* ]] || fail "the test server's password went by unsaid: $out"

# What a refused run must leave as it was: the alias, the settings and the files given.
state() {
    printf 'alias %s\n' "$(clinic_alias_target "$alias_name")"
    printf 'settings %s\n' "$(sha256sum <"$settings")"
    local f
    for f in "$@"; do printf 'file %s %s\n' "$(stat -c '%U:%G %a %h' -- "$f")" "$(sha256sum <"$f")"; done
}
# Runs "$@" and fails unless it is refused with a message holding $expected and leaves state
# ($watched files) as it was.
expect_refused() {
    local before after code=0
    before=$(state "${watched[@]}")
    out=$("$@" 2>&1) || code=$?
    [ "$code" != 0 ] || fail "went ahead: $* -> $out"
    [[ $out == *"$expected"* ]] || fail "refused otherwise than with '$expected': $out"
    after=$(state "${watched[@]}")
    [ "$after" = "$before" ] || fail "a refused run changed something: $*"$'\n'"before: $before"$'\n'"after: $after"
    echo "  ${out#*: }" | cut -c1-160
}

echo "SYSDBA's password"
conf_elsewhere="$e2e_work/firebird-on-the-network.conf"
sed 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*$/#&/' "$clinic_firebird_conf" >"$conf_elsewhere"
# environment|what the refusal says
cases=(
    "MKB10_DB_PASSWORD=tulipwood|publicly known password 'tulipwood'"
    "MKB10_DB_PASSWORD=|MKB10_DB_PASSWORD is not set"
    "MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD=1 MKB10_FIREBIRD_CONF=$conf_elsewhere|is for the tests' own server"
)
watched=("$second")
for case in "${cases[@]}"; do
    read -r -a environment <<<"${case%%|*}"
    expected=${case#*|}
    for script in setup switch; do
        declare -n command=$script
        expect_refused env -u MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD "${environment[@]}" "${command[@]}" "$second"
        unset -n command
    done
done
# The refusal says how to set the site's own password.
out=$(env -u MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD "${setup[@]}" "$second" 2>&1) || true
for way in "dpkg-reconfigure firebird3.0-server" "modify SYSDBA -pw" "MKB10_DB_PASSWORD"; do
    [[ $out == *"$way"* ]] || fail "the refusal does not say '$way': $out"
done

echo "database paths"
paths="$e2e_work/paths"
mkdir -p "$paths/open"
secret="$paths/secret"
printf 'not for the server\n' >"$secret"
chmod 600 "$secret"
cp "$second" "$paths/back\\slash.gdb"
ln -s "$secret" "$paths/secret-link.gdb"
ln -s "$second" "$paths/database-link.gdb"
printf 'plain text\n' >"$paths/text.gdb"
cp "$second" "$paths/two-names.gdb"
ln "$paths/two-names.gdb" "$paths/second-name.gdb"
cp "$second" "$paths/nobodys.gdb"
chown nobody "$paths/nobodys.gdb"
chmod 777 "$paths/open"
cp "$second" "$paths/open/MKB10.GDB"
# path|what the refusal says|files that must stay as they are
cases=(
    "$paths/back\\slash.gdb|cannot stand in databases.conf|$paths/back\\slash.gdb"
    "$paths/secret-link.gdb|is a symbolic link|$secret"
    "$paths/database-link.gdb|is a symbolic link|$second"
    "$paths/text.gdb|is not a Firebird 3 database|$paths/text.gdb"
    "$paths/two-names.gdb|has 2 names|$paths/two-names.gdb"
    "$paths/nobodys.gdb|belongs to nobody|$paths/nobodys.gdb"
    "$paths/open/MKB10.GDB|may be written by others|$paths/open/MKB10.GDB"
)
for case in "${cases[@]}"; do
    IFS='|' read -r path expected kept <<<"$case"
    watched=("$kept")
    for script in setup switch; do
        declare -n command=$script
        expect_refused "${command[@]}" "$path"
        unset -n command
    done
done
[ "$(stat -c '%U:%G %a' "$secret")" = "root:root 600" ] || fail "the secret is $(stat -c '%U:%G %a' "$secret") now"

echo "the server's DatabaseAccess: changed only when asked"
conf_copy="$e2e_work/firebird.conf"
{ cat "$clinic_firebird_conf"; echo "DatabaseAccess = Full"; } >"$conf_copy"
before=$(sha256sum <"$conf_copy")
out=$(MKB10_FIREBIRD_CONF=$conf_copy "${setup[@]}" "$first" 2>&1) || fail "setup failed: $out"
[ "$(sha256sum <"$conf_copy")" = "$before" ] || fail "firebird.conf changed without --restrict-access"
out=$(MKB10_FIREBIRD_CONF=$conf_copy "${setup[@]}" --restrict-access "$first" 2>&1) || fail "setup --restrict-access failed: $out"
[ "$(grep -E '^[[:space:]]*DatabaseAccess' "$conf_copy")" = "DatabaseAccess = Restrict $server_dir" ] ||
    fail "firebird.conf says: $(grep -E 'DatabaseAccess' "$conf_copy")"
grep -qx '#DatabaseAccess = Full (before zemrion-mkb10)' "$conf_copy" || fail "the setting before is not kept as a comment"
[[ $out == *"restart it"* ]] || fail "no word of the restart: $out"
echo "  DatabaseAccess = Restrict $server_dir; the restart asked for"

# The alias still works with the settings' login.
password=$(sed -n 's/^Password=//p' "$settings")
printf '%s\n' "select 1 from rdb\$database;" | ISC_USER=$reader ISC_PASSWORD=$password isql-fb -q -b "localhost:$alias_name" >/dev/null ||
    fail "the alias or the login no longer works"
echo "PASS"
