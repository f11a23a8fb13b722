#!/usr/bin/env bash
# Puts a new edition of the classification in service on the clinic's Firebird server while
# workstations are connected: the alias moves to the new file in one step, so every attach made
# after it opens the new edition whole, and the workstations attached before keep the old one
# until they let it go. Run as root on the server.
set -euo pipefail
# shellcheck source=tools/clinic-server-lib.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/clinic-server-lib.sh"

usage() {
    cat <<EOF
usage: $clinic_name [options] NEW.GDB
Serves NEW.GDB, a classification freshly made by mkb10-import (put it beside the one in
service), in place of the one the alias mkb10 stands for in $clinic_databases_conf:
  - makes it readable by the server's user $clinic_server_user;
  - lets the reading login MKB10_READER select from MKB10 in it and nothing else;
  - points the alias at it in one step.
The file served before stays where it is: workstations attached to it keep reading it.
Options:
  --alias NAME   the alias (default: mkb10)
  --user NAME    the reading login (default: MKB10_READER)
SYSDBA's password comes from MKB10_DB_PASSWORD, never from the command line. I refuse to run
while the server still takes SYSDBA with a publicly known password (tulipwood, masterkey).
The alias stands for the file served before on every failure.
EOF
}

declare -A given=([--alias]=mkb10 [--user]=MKB10_READER [database]="")
# shellcheck disable=SC2034 # read by clinic_read_arguments, by its name
declare -A given_values=([--alias]="a name" [--user]="a name")
clinic_read_arguments usage given given_values "$@"
alias_name=${given[--alias]}
database=${given[database]}
user=${given[--user]}
clinic_alias_name "$alias_name"
user=$(clinic_login_name "$user" --user)

# What a run leaves, however it ends: the alias as it was unless the run ended well, none of the
# run's new files. Interrupting signals end the run with the code they would, through this.
run_served=""        # the new edition's file, once checked: the run's files are made beside it
run_alias_before=""  # what the alias stood for before the run
run_alias_moved=""   # set once the alias may have moved: it is put back should the run fail
on_exit() {
    local code=$?
    trap '' INT TERM HUP
    clinic_end_run "$code" "${run_alias_moved:+$alias_name}" "$run_alias_before" "$run_served" "$clinic_databases_conf"
}

clinic_require_root
clinic_require_tools
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
database=$(clinic_database_path "$database")
run_served=$database
run_alias_before=$(clinic_alias_target "$alias_name")
[ -n "$run_alias_before" ] ||
    clinic_die "$clinic_databases_conf has no alias $alias_name: prepare the server with setup-clinic-server.sh first"
[ "$run_alias_before" != "$database" ] || clinic_die "the alias $alias_name already stands for $database"
clinic_wait_server
clinic_refuse_known_password

clinic_say "$database"
clinic_make_readable "$database"
clinic_say "  readable by the server's user $clinic_server_user"
# Nobody attaches to the new file before the alias points at it.
clinic_grant_reader "$database" "$user"

# The server must be able to serve it before anybody is sent to it.
check=$(printf '%s\n' "set heading off;" "select 'entries ' || count(*) from MKB10;" |
    clinic_isql "$clinic_host:$database" 2>&1) || true
entries=$(sed -n 's/^[[:space:]]*entries \([0-9]*\).*/\1/p' <<<"$check")
[ -n "$entries" ] || clinic_die "the server cannot read $database: $check"

run_alias_moved=1
clinic_point_alias "$alias_name" "$database"
run_alias_moved=""
clinic_say "  alias $alias_name = $database ($entries entries): every new attach opens this edition"

# Who still holds the edition served before.
attached=""
if [ -f "$run_alias_before" ]; then
    attached=$(printf '%s\n' "set heading off;" \
        "select 'attached ' || count(*) from mon\$attachments where mon\$attachment_id <> current_connection and mon\$system_flag = 0;" |
        clinic_isql "$clinic_host:$run_alias_before" 2>/dev/null | sed -n 's/^[[:space:]]*attached \([0-9]*\).*/\1/p') || true
fi
clinic_say "The edition served before, $run_alias_before, stays in place: workstations attached to it keep reading it until they reconnect."
if [ -n "$attached" ]; then
    clinic_say "  attached to it now: $attached"
fi
clinic_say "Remove it once nobody is attached to it any more; this prints 0 then (SYSDBA's password in MKB10_DB_PASSWORD):"
clinic_say "  echo 'select count(*) from mon\$attachments where mon\$attachment_id <> current_connection and mon\$system_flag = 0;' | ISC_USER=SYSDBA ISC_PASSWORD=\"\$MKB10_DB_PASSWORD\" isql-fb -q $clinic_host:$run_alias_before"
