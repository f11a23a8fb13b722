#!/usr/bin/env bash
# Puts the classification on this machine's Firebird server for the clinic's workstations:
# a login that can only read it, an alias for it and the program's system-wide settings.
# Run as root on the server. Running it again gives the login a new password.
set -euo pipefail
# shellcheck source=tools/clinic-server-lib.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/clinic-server-lib.sh"

usage() {
    cat <<EOF
usage: $clinic_name [options] DATABASE
Prepares the classification DATABASE (made by mkb10-import) on this machine's Firebird server:
  - makes it readable by the server's user $clinic_server_user;
  - creates the login MKB10_READER with a new random password (a login there already gets a
    new password);
  - lets that login select from MKB10 in DATABASE and nothing else;
  - sets the alias mkb10 = DATABASE in $clinic_databases_conf;
  - writes $clinic_system_settings for the program: Database=localhost:mkb10,
    User=MKB10_READER, Password=<the new password>.
Options:
  --alias NAME                the alias (default: mkb10)
  --user NAME                 the reading login (default: MKB10_READER)
  --no-settings               do not write $clinic_system_settings
  --password-variable VAR     write PasswordVariable=VAR instead of the password itself, for
                              sites that hand the password to the workstations by environment
  --show-password             print the new password (needed when it is written nowhere else)
  --restrict-access           also set DatabaseAccess = Restrict <the database's folder> in
                              $clinic_firebird_conf: no login of the server can then open or
                              make a database outside that folder, except through the aliases of
                              $clinic_databases_conf (takes effect when the server restarts)
SYSDBA's password comes from MKB10_DB_PASSWORD, never from the command line. I refuse to run
while the server still takes SYSDBA with a publicly known password (tulipwood, masterkey).
EOF
}

declare -A given=([--alias]=mkb10 [--user]=MKB10_READER [--password-variable]="" [--no-settings]=""
    [--show-password]="" [--restrict-access]="" [database]="")
# shellcheck disable=SC2034 # read by clinic_read_arguments, by its name
declare -A given_values=([--alias]="a name" [--user]="a name" [--password-variable]="a variable name")
clinic_read_arguments usage given given_values "$@"
alias_name=${given[--alias]}
password_variable=${given[--password-variable]}
show_password=${given[--show-password]}
restrict_access=${given[--restrict-access]}
database=${given[database]}
write_settings=1
[ -z "${given[--no-settings]}" ] || write_settings=""
user=${given[--user]}
clinic_alias_name "$alias_name"
user=$(clinic_login_name "$user" --user)
if [ -n "$password_variable" ]; then
    [[ $password_variable =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] ||
        clinic_die "--password-variable: '$password_variable' is not a variable name"
fi
# A new password that lands in no file must be shown, or nobody could ever use the login.
if [ -z "$show_password" ] && { [ -z "$write_settings" ] || [ -n "$password_variable" ]; }; then
    clinic_die "the new password would be written nowhere: add --show-password"
fi

# What a run leaves, however it ends: the alias as it was unless the run ended well, none of the
# run's new files. Interrupting signals end the run with the code they would, through this.
run_served=""        # the database file, once checked: the run's files are made beside it
run_alias_before=""  # what the alias stood for before the run
run_alias_moved=""   # set once the alias may have moved: it is put back should the run fail
on_exit() {
    local code=$?
    trap '' INT TERM HUP
    clinic_end_run "$code" "${run_alias_moved:+$alias_name}" "$run_alias_before" \
        "$run_served" "$clinic_databases_conf" "$clinic_firebird_conf" "$clinic_system_settings"
}
end_on_signals() {
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

clinic_require_root
clinic_require_tools
trap on_exit EXIT
end_on_signals
database=$(clinic_database_path "$database")
run_served=$database
clinic_wait_server
clinic_refuse_known_password

clinic_say "$database"
clinic_make_readable "$database"
clinic_say "  readable by the server's user $clinic_server_user"
# The grant first: the steps after this one attach to the file through the server.
clinic_grant_reader "$database" "$user"

run_alias_before=$(clinic_alias_target "$alias_name")
run_alias_moved=1
clinic_point_alias "$alias_name" "$database"
clinic_say "  alias $alias_name = $database in $clinic_databases_conf; the server opens it"

if [ -n "$restrict_access" ]; then
    folder=$(dirname "$database")
    clinic_write_database_access "Restrict $folder"
    clinic_say "  DatabaseAccess = Restrict $folder in $clinic_firebird_conf (the setting before it commented out)"
    clinic_warn "the server takes DatabaseAccess from $clinic_firebird_conf when it starts: restart it (systemctl restart firebird3.0) while no workstation works. From then on no login of this server opens or makes a database outside $folder but through an alias of $clinic_databases_conf: move other databases of the server there, or give them aliases."
fi

# The login's new password and the settings that carry it change together: the settings are
# written beside the file in use first, and the password set and the file renamed into place with
# the interrupting signals held off (the programs started for it hold them off too), so an
# interrupted run leaves the login and the settings as they were or both new.
password=$(clinic_new_password)
scratch=$(clinic_prepare_scratch "$database")
if [ -n "$write_settings" ]; then
    if [ -n "$password_variable" ]; then
        settings=$(clinic_prepare_settings "$clinic_host:$alias_name" "$user" "" "$password_variable")
        where="PasswordVariable=$password_variable"
    else
        settings=$(clinic_prepare_settings "$clinic_host:$alias_name" "$user" "$password" "")
        where="the password"
    fi
fi
trap '' INT TERM HUP
login=$(clinic_set_login "$user" "$password" "$scratch")
[ -z "$write_settings" ] || clinic_commit_settings "$settings"
if [ -n "$show_password" ]; then
    clinic_say "  password of $user: $password"
fi
end_on_signals
case $login in
created) clinic_say "  login $user created with a new password" ;;
*) clinic_say "  login $user given a new password (the one before no longer works)" ;;
esac
[ -z "$write_settings" ] ||
    clinic_say "  $clinic_system_settings written: Database=$clinic_host:$alias_name, User=$user, $where"

# The workstations' view: the reading login through the alias.
check=$(printf '%s\n' "set heading off;" "select 'entries ' || count(*) from MKB10;" |
    ISC_USER=$user ISC_PASSWORD=$password isql-fb -q -b "$clinic_host:$alias_name" 2>&1) || true
entries=$(sed -n 's/^[[:space:]]*entries \([0-9]*\).*/\1/p' <<<"$check")
[ -n "$entries" ] || clinic_die "$user cannot read $clinic_host:$alias_name: ${check//"$password"/********}"
clinic_say "  $user reads $entries entries through $clinic_host:$alias_name"
run_alias_moved=""

clinic_check_listening
if [ -n "$write_settings" ]; then
    clinic_say "Workstations: copy $clinic_system_settings to /etc/zemrion-mkb10/ on each and write this server's name ($(hostname)) there in place of $clinic_host."
else
    clinic_say "Workstations: in their /etc/zemrion-mkb10/connection.conf, Database=$(hostname):$alias_name and User=$user."
fi
