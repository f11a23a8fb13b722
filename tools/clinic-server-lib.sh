# shellcheck shell=bash
# Shared steps of setup-clinic-server.sh and switch-clinic-edition.sh, which put the classification
# on a clinic's Firebird server. Sourced (bash); both scripts run as root on the server itself.
#
# The functions take what they work on as arguments and give their results on standard output or
# as their exit status; the clinic_* settings below are read from the environment once, here, and
# never changed after. A function that fails says why and ends the shell it runs in (clinic_die):
# the script itself, or the $(...) it was called in, whose failure then ends the script (set -e).
# The library sets no traps: the scripts own them and what their runs leave behind
# (clinic_remove_run_files, clinic_restore_alias).
#
# Environment:
#   MKB10_DB_PASSWORD               SYSDBA's password (no default); never printed, never on a
#                                   command line
#   MKB10_FIREBIRD_DATABASES_CONF   the server's alias file (default: /etc/firebird/3.0/databases.conf)
#   MKB10_FIREBIRD_CONF             the server's settings (default: firebird.conf beside databases.conf)
#   MKB10_SYSTEM_SETTINGS           the system-wide settings of the program
#                                   (default: /etc/zemrion-mkb10/connection.conf)
#   MKB10_SERVER_WAIT               how long to wait for the server to answer, in seconds (default: 20)
#   MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD
#                                   set by the project's own tests: lets the scripts work with a
#                                   test server whose SYSDBA password is publicly known, as long as
#                                   that server listens on this machine only. Never on a real server.

clinic_host=localhost
clinic_port=3050
clinic_server_user=firebird
clinic_databases_conf=${MKB10_FIREBIRD_DATABASES_CONF:-/etc/firebird/3.0/databases.conf}
clinic_firebird_conf=${MKB10_FIREBIRD_CONF:-$(dirname "$clinic_databases_conf")/firebird.conf}
clinic_system_settings=${MKB10_SYSTEM_SETTINGS:-/etc/zemrion-mkb10/connection.conf}
clinic_sysdba_password=${MKB10_DB_PASSWORD:-}
clinic_name=$(basename "$0")
# Passwords anybody knows: the one the project's test server is given, and Firebird's own default.
clinic_known_passwords=(tulipwood masterkey)

clinic_say() { printf '%s\n' "$*"; }
clinic_warn() { printf '%s: warning: %s\n' "$clinic_name" "$*" >&2; }
clinic_die() {
    printf '%s: %s\n' "$clinic_name" "$*" >&2
    exit 1
}

clinic_require_root() {
    [ "$(id -u)" = 0 ] || clinic_die "run me as root on the database server (sudo $clinic_name ...)"
}

clinic_require_tools() {
    local tool
    for tool in isql-fb gfix fbsvcmgr; do
        command -v "$tool" >/dev/null ||
            clinic_die "$tool is missing: install the package firebird3.0-utils (apt-get install firebird3.0-utils)"
    done
    for tool in runuser flock realpath timeout; do
        command -v "$tool" >/dev/null || clinic_die "$tool is missing (packages util-linux, coreutils)"
    done
    getent passwd "$clinic_server_user" >/dev/null ||
        clinic_die "there is no user $clinic_server_user: is the Firebird server (firebird3.0-server) installed?"
}

# isql-fb as SYSDBA, the statements from standard input, stopping at the first error. The password
# goes by the environment, never on a command line.
clinic_isql() {
    ISC_USER=SYSDBA ISC_PASSWORD=$clinic_sysdba_password isql-fb -q -b "$@"
}

clinic_gfix() {
    ISC_USER=SYSDBA ISC_PASSWORD=$clinic_sysdba_password gfix "$@"
}

# Whether the server takes SYSDBA with password $1: its services manager tells its version to a
# login it accepts only. Dies when the check itself fails (no fbsvcmgr, or no server answering):
# only a server that answers and refuses counts as refusing. The server may hold a refused login
# back for some seconds after several refusals: 15 seconds for the whole attempt.
clinic_sysdba_accepts() {
    local code=0
    ISC_USER=SYSDBA ISC_PASSWORD=$1 timeout 15 fbsvcmgr "$clinic_host:service_mgr" info_server_version \
        >/dev/null 2>&1 || code=$?
    case $code in
    0) return 0 ;;
    124) clinic_die "the Firebird server on $clinic_host:$clinic_port accepts connections but does not answer" ;;
    126 | 127) clinic_die "fbsvcmgr cannot be run: install firebird3.0-utils" ;;
    esac
    timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$clinic_port" 2>/dev/null ||
        clinic_die "no Firebird server answers on $clinic_host:$clinic_port; start it (systemctl start firebird3.0)"
    return 1
}

# Waits until the server answers on localhost:3050 and accepts SYSDBA's password, for
# $MKB10_SERVER_WAIT seconds at most; every single attempt is bounded too.
clinic_wait_server() {
    local limit=${MKB10_SERVER_WAIT:-20} start
    [ -n "$clinic_sysdba_password" ] ||
        clinic_die "MKB10_DB_PASSWORD is not set: give me SYSDBA's password in it (read -rs MKB10_DB_PASSWORD && export MKB10_DB_PASSWORD: typed, never on a command line)"
    start=$SECONDS
    while ! timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$clinic_port" 2>/dev/null; do
        [ $((SECONDS - start)) -lt "$limit" ] ||
            clinic_die "no Firebird server answers on $clinic_host:$clinic_port (waited ${limit} s); start it (systemctl start firebird3.0)"
        sleep 0.5
    done
    clinic_sysdba_accepts "$clinic_sysdba_password" ||
        clinic_die "the server refuses SYSDBA's password: set MKB10_DB_PASSWORD to it"
}

# Whether firebird.conf lets the server listen on this machine only.
clinic_listens_locally() {
    [ -r "$clinic_firebird_conf" ] &&
        grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|127\.0\.0\.1)[[:space:]]*(#.*)?$' "$clinic_firebird_conf"
}

# Refuses to go on while the server takes SYSDBA with a password everybody knows: anyone on this
# machine (or the network, once the server listens there) could then log in as SYSDBA, make
# databases and give the reading login another password. Only the project's tests go on, with a
# server that listens on this machine only, and say so.
clinic_refuse_known_password() {
    local known found=""
    if [ -n "${MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD:-}" ]; then
        clinic_listens_locally ||
            clinic_die "MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD is for the tests' own server, which listens on this machine only; this one may listen on the network (no RemoteBindAddress = localhost in $clinic_firebird_conf)"
        clinic_warn "a test server (MKB10_TEST_ONLY_KNOWN_SYSDBA_PASSWORD): SYSDBA's password is not checked against the publicly known ones"
        return 0
    fi
    for known in "${clinic_known_passwords[@]}"; do
        if [ "$clinic_sysdba_password" = "$known" ] || clinic_sysdba_accepts "$known"; then
            found=$known
            break
        fi
    done
    [ -n "$found" ] || return 0
    clinic_die "the server still accepts SYSDBA with the publicly known password '$found': anyone who can reach it can log in as SYSDBA, make databases and lock the workstations out. Give SYSDBA a password of the site's own first, either Debian's way (dpkg-reconfigure firebird3.0-server: it asks for the password and stores it in /etc/firebird/3.0/SYSDBA.password) or with gsec (ISC_USER=SYSDBA ISC_PASSWORD=$found gsec, then at its prompt: modify SYSDBA -pw <new password>, then quit); then run me again with the new password in MKB10_DB_PASSWORD (read -rs MKB10_DB_PASSWORD && export MKB10_DB_PASSWORD)."
}

# A user name as Firebird stores it (upper case), or dies naming the option it came from.
clinic_login_name() {
    local name=$1 option=$2
    [[ $name =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] ||
        clinic_die "$option: '$name' is not a plain login name (a letter, then letters, digits or _; 31 at most)"
    name=${name^^}
    case $name in
    SYSDBA | PUBLIC) clinic_die "$option: $name cannot be the reading login" ;;
    esac
    printf '%s\n' "$name"
}

clinic_alias_name() {
    [[ $1 =~ ^[A-Za-z][A-Za-z0-9_]{0,62}$ ]] ||
        clinic_die "--alias: '$1' is not a plain alias name (a letter, then letters, digits or _)"
}

# The characters databases.conf cannot hold in a path: blanks and control characters, comments,
# quotes, blocks, the alias's own = and the escapes and macros of Firebird's configuration files.
clinic_alias_path_ok() {
    # shellcheck disable=SC2016 # the two characters $( themselves, Firebird's macro
    [[ ! $1 =~ [[:space:][:cntrl:]#\"\'{}=\\] && $1 != *'$('* ]]
}

# The absolute path of database file $1, checked before anything is changed: a path databases.conf
# can hold; the file itself, not a link to one; a Firebird 3 database (its header page) with a
# single name, belonging to root or the server's user; in folders nobody else may change. Every
# change these scripts make to it (its group, a new file renamed over it) then reaches that file
# and no other.
clinic_database_path() {
    local given=$1 dir path
    [ ! -L "$given" ] ||
        clinic_die "$given is a symbolic link: give the database file itself ($(realpath -m -- "$given")), so that nothing but the file you mean is changed"
    [ -e "$given" ] || clinic_die "$given: no such file"
    [ -f "$given" ] || clinic_die "$given: not a regular file"
    dir=$(realpath -e -- "$(dirname -- "$given")") || clinic_die "$given: cannot resolve its folder"
    path=${dir%/}/$(basename -- "$given")
    clinic_alias_path_ok "$path" ||
        clinic_die "$path: blanks, control characters and the characters # \" ' { } = \\ \$( cannot stand in databases.conf; move or rename the file"
    clinic_check_folders "$dir" "$path"
    local owner links
    read -r owner links < <(stat -c '%U %h' -- "$path") || clinic_die "$path: cannot read its owner"
    [ "$owner" = root ] || [ "$owner" = "$clinic_server_user" ] ||
        clinic_die "$path belongs to $owner, who could change it while it is served: give it to root first (chown root:root $path)"
    [ "$links" = 1 ] ||
        clinic_die "$path has $links names (hard links): copy it to a file of its own first"
    clinic_is_database "$path" ||
        clinic_die "$path is not a Firebird 3 database (its first page is no database header): give me a file made by mkb10-import"
    printf '%s\n' "$path"
}

# Whether file $1 begins with a Firebird 3 header page: page type 1, on-disk structure 12 of
# Firebird's own line (0x800C, little-endian, at byte 18).
clinic_is_database() {
    local bytes
    bytes=$(od -An -tu1 -N20 -- "$1" 2>/dev/null | tr -s ' \n' ' ')
    read -r -a bytes <<<"$bytes"
    [ "${#bytes[@]}" = 20 ] && [ "${bytes[0]}" = 1 ] && [ "${bytes[18]}" = 12 ] && [ "${bytes[19]}" = 128 ]
}

# Fails unless every folder from / down to $1 belongs to root or the server's user and nobody else
# may rename what is in it (not writable by group or others, or sticky like /tmp): otherwise
# another user could put another file in the database $2's place between the checks and the change.
clinic_check_folders() {
    local d=$1 owner mode
    while :; do
        read -r owner mode < <(stat -c '%U %a' -- "$d") || clinic_die "cannot read the folder $d"
        [ "$owner" = root ] || [ "$owner" = "$clinic_server_user" ] ||
            clinic_die "the folder $d belongs to $owner, who could put another file in the place of $2: put the database in a folder of root's (for example /srv/mkb10)"
        if (( (8#$mode & 8#022) != 0 && (8#$mode & 8#1000) == 0 )); then
            clinic_die "the folder $d may be written by others than its owner (mode $mode), who could put another file in the place of $2: put the database in a folder only root writes (for example /srv/mkb10)"
        fi
        [ "$d" = / ] && break
        d=$(dirname -- "$d")
    done
}

clinic_describe() {
    stat -c '%U:%G, mode %a' -- "$1"
}

# Makes database $1 readable by the server's user. Folders on the way are only checked: one the
# server cannot enter is named, and left for the administrator to decide about.
clinic_make_readable() {
    local db=$1 dir
    dir=$(dirname "$db")
    local parts=() d=$dir
    while :; do
        parts=("$d" "${parts[@]}")
        [ "$d" = / ] && break
        d=$(dirname "$d")
    done
    for d in "${parts[@]}"; do
        runuser -u "$clinic_server_user" -- test -x "$d" ||
            clinic_die "the server's user $clinic_server_user cannot enter the folder $d ($(clinic_describe "$d")), so the server cannot open $db. Put the database in a folder it can reach (for example /srv/mkb10 or /var/lib/firebird/3.0/data), or give $clinic_server_user access to $d yourself."
    done
    if ! runuser -u "$clinic_server_user" -- test -r "$db"; then
        { chgrp "$clinic_server_user" "$db" && chmod g+r "$db"; } ||
            clinic_die "cannot make $db readable by $clinic_server_user ($(clinic_describe "$db"))"
        runuser -u "$clinic_server_user" -- test -r "$db" ||
            clinic_die "$db is still not readable by $clinic_server_user ($(clinic_describe "$db"))"
        clinic_say "  made $db readable by the server (group $clinic_server_user, g+r)"
    fi
}

# Explains that a mode change found the database open on the server; $2 is what failed.
clinic_in_use() {
    clinic_die "$2: $1 is open on the server (workstations or other clients are connected to it). Changing its read-only mode needs the database to have no other attachment: close the program on the workstations (see who is attached with: echo 'select mon\$user, mon\$remote_address from mon\$attachments where mon\$system_flag = 0;' | ISC_USER=SYSDBA ISC_PASSWORD=\"\$MKB10_DB_PASSWORD\" isql-fb -q $clinic_host:$1) and run me again."
}

# The mode, whether MKB10 is there, the privileges of login $2 and those of PUBLIC on MKB10 in
# database $1, one a line:
#   mode 0|1
#   table 0|1
#   privilege <letter> <object> <column or -> <grant option> <object type>
#   public <letter> <column or ->
#   served 0|1
# Read with the engine in this process; when that cannot open the file and the server can, the
# server has it open (served 1): the engine opens a file only one process at a time.
clinic_database_state() {
    local db=$1 user=$2 sql out here code=0 served=0
    sql="set heading off;
select 'mode ' || mon\$read_only from mon\$database;
select 'table ' || count(*) from rdb\$relations where rdb\$relation_name = 'MKB10';
select 'privilege ' || trim(rdb\$privilege) || ' ' || trim(rdb\$relation_name) || ' '
    || coalesce(trim(rdb\$field_name), '-') || ' ' || coalesce(rdb\$grant_option, 0) || ' '
    || coalesce(rdb\$object_type, 0)
    from rdb\$user_privileges where rdb\$user = '$user' and rdb\$user_type = 8;
select 'public ' || trim(rdb\$privilege) || ' ' || coalesce(trim(rdb\$field_name), '-')
    from rdb\$user_privileges where rdb\$user = 'PUBLIC' and rdb\$relation_name = 'MKB10';"
    if ! out=$(printf '%s\n' "$sql" | clinic_isql "$db" 2>&1); then
        here=$out
        out=$(printf '%s\n' "$sql" | clinic_isql "$clinic_host:$db" 2>&1) || code=$?
        [ "$code" = 0 ] || clinic_die "cannot read $db: $here"
        served=1
    fi
    printf '%s\n' "$out" | sed -n 's/^[[:space:]]*\(mode\|table\|privilege\|public\) /\1 /p' | sed 's/[[:space:]]*$//'
    printf 'served %s\n' "$served"
}

# The word for privilege letter $1 of a table (with column $2, or -) in GRANT and REVOKE.
clinic_privilege_word() {
    local word
    case $1 in
    S) word=select ;; I) word=insert ;; U) word=update ;; D) word=delete ;; R) word=references ;;
    *) return 1 ;;
    esac
    [ "$2" = - ] || word="$word ($2)"
    printf '%s\n' "$word"
}

# Gives login $2 the privilege to select from MKB10 of database $1 and takes away any other it
# has there, and any change of MKB10 granted to PUBLIC (which every login has); leaves the
# database in read-only mode. A database in read-only mode takes no GRANT, so the change is made
# on a copy beside it, switched to read-write for the grant and back, then renamed over the file
# in one step: the file the server serves is never writable, whatever stops the run. The engine
# runs in this process for it: the server may not be allowed to write the copy.
clinic_grant_reader() {
    local db=$1 user=$2 state mode table served privileges publics revokes="" public_revokes="" p
    local letter object column option type
    clinic_remove_left "$(dirname "$db")" ".$(basename "$db").grant"
    state=$(clinic_database_state "$db" "$user")
    mode=$(sed -n 's/^mode //p' <<<"$state")
    table=$(sed -n 's/^table //p' <<<"$state")
    served=$(sed -n 's/^served //p' <<<"$state")
    [ "$table" = 1 ] || clinic_die "$db has no table MKB10: is it a classification made by mkb10-import?"
    privileges=$(sed -n 's/^privilege //p' <<<"$state" | sort)
    publics=$(sed -n 's/^public //p' <<<"$state" | sort)
    while read -r letter column; do
        { [ -n "$letter" ] && [ "$letter" != S ]; } || continue
        p=$(clinic_privilege_word "$letter" "$column") ||
            clinic_die "PUBLIC holds the privilege $letter on MKB10 in $db that I do not take away myself: revoke it, then run me again"
        public_revokes+="revoke $p on MKB10 from PUBLIC;"$'\n'
    done <<<"$publics"
    if [ "$mode" = 1 ] && [ "$privileges" = "S MKB10 - 0 0" ] && [ -z "$public_revokes" ]; then
        clinic_say "  $user already may select from MKB10 and nothing else; the database stays as it is"
        return 0
    fi
    while read -r letter object column option type; do
        [ -n "$letter" ] || continue
        { [ "$type" = 0 ] && p=$(clinic_privilege_word "$letter" "$column"); } ||
            clinic_die "$user holds the privilege $letter on $object (object type $type) in $db that I do not take away myself: revoke it, then run me again"
        revokes+="revoke $p on $object from user $user;"$'\n'
    done <<<"$privileges"
    # A read-write database the server has open may be written while it is copied.
    [ "$mode" = 1 ] || [ "$served" != 1 ] || clinic_in_use "$db" "copying it for the grant"

    local copy out code=0
    copy=$(clinic_temp_file "$db" .grant) || clinic_die "cannot make a copy of $db in its folder"
    { cat -- "$db" >"$copy" && chown --reference="$db" -- "$copy" && chmod --reference="$db" -- "$copy"; } ||
        clinic_die "cannot copy $db for the grant (is its disk full?)"
    out=$(clinic_gfix -mode read_write "$copy" 2>&1) || code=$?
    [ "$code" = 0 ] || clinic_die "cannot switch the copy of $db to read-write for the grant: $out"
    out=$(printf '%s\n' "${revokes}${public_revokes}commit;" "grant select on MKB10 to user $user;" "commit;" |
        clinic_isql "$copy" 2>&1) || clinic_die "the grant in $db failed: $out"
    out=$(clinic_gfix -mode read_only "$copy" 2>&1) || clinic_die "cannot switch the copy of $db back to read-only: $out"
    sync -- "$copy" 2>/dev/null || true
    mv -f -- "$copy" "$db" || clinic_die "cannot put the granted copy in the place of $db"
    [ -z "$public_revokes" ] ||
        clinic_say "  taken from PUBLIC (every login): $(sed -n 's/^revoke \(.*\) on MKB10 from PUBLIC;$/\1/p' <<<"$public_revokes" | paste -sd, | sed 's/,/, /g') on MKB10"
    if [ "$mode" = 1 ]; then
        clinic_say "  $user may select from MKB10 and nothing else (granted on a copy, read-only again, renamed over the file)"
    else
        clinic_say "  $user may select from MKB10 and nothing else; the database, read-write before, is read-only now"
    fi
    [ "$served" != 1 ] ||
        clinic_say "  workstations attached to the file before keep reading it as it was until they reconnect"
}

# The new files and folders a run makes beside a file are named after it and the run's process
# id (clinic_temp_file): .<its name><what for>.<process id>.XXXXXX. Those still there when the run
# ends are its leftovers; the scripts remove them when they end, however they end
# (clinic_remove_run_files, in their EXIT trap); a run killed outright (SIGKILL) leaves them, and
# the next run removes them (clinic_remove_left).
clinic_run_file_kinds=("" .grant .scratch)

# Removes what the run with process id $1 made beside the files $2... and left there.
clinic_remove_run_files() {
    local pid=$1 file kind left
    shift
    for file in "$@"; do
        [ -n "$file" ] || continue
        for kind in "${clinic_run_file_kinds[@]}"; do
            for left in "$(dirname -- "$file")/.$(basename -- "$file")$kind.$pid".??????; do
                [ -e "$left" ] || [ -L "$left" ] || continue
                rm -rf -- "$left"
            done
        done
    done
}

# Removes what killed runs left as $2.<process id>.* in folder $1: those whose process is gone.
clinic_remove_left() {
    local dir=$1 base=$2 left pid
    for left in "$dir/$base".*.*; do
        [ -e "$left" ] || [ -L "$left" ] || continue
        pid=${left#"$dir/$base."}
        pid=${pid%%.*}
        { [[ $pid =~ ^[0-9]+$ ]] && ! kill -0 "$pid" 2>/dev/null; } || continue
        rm -rf -- "$left"
    done
}

# Prints the path of a new file of this run beside file $1, .<its name>$2.<process id>.XXXXXX
# (mktemp: mode 600; $2 one of clinic_run_file_kinds); first removes those that killed runs left
# there. $$ is the script's own process id also in $(...).
clinic_temp_file() {
    local dir base
    dir=$(dirname -- "$1")
    base=.$(basename -- "$1")$2
    clinic_remove_left "$dir" "$base"
    mktemp "$dir/$base.$$.XXXXXX"
}

# 20 letters and digits from /dev/urandom.
clinic_new_password() {
    local chars=""
    while [ ${#chars} -lt 20 ]; do
        chars+=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    done
    printf '%s\n' "${chars:0:20}"
}

# Prints the path of a new folder beside database $1 for the scratch databases of
# clinic_server_sql, the server's user's; one of the run's files. Beside the classification, the
# server may make databases there also when firebird.conf restricts it to the classification's
# folder.
clinic_prepare_scratch() {
    local scratch
    scratch=$(clinic_temp_file "$1" .scratch) || clinic_die "cannot make a scratch folder beside $1"
    { rm -f -- "$scratch" && mkdir -m 700 -- "$scratch" && chown "$clinic_server_user:" -- "$scratch"; } ||
        clinic_die "cannot prepare the scratch folder $scratch"
    printf '%s\n' "$scratch"
}

# Runs SQL statements (standard input) through the server in a scratch database of its own,
# dropped at the end: statements on logins need an attachment to a database the server may write,
# and a classification is read-only. In folder $1 (clinic_prepare_scratch) when given, else in a
# temporary folder of its own. Prints what isql said; its exit status is isql's.
clinic_server_sql() {
    local dir=${1:-} own="" out code=0
    if [ -z "$dir" ]; then
        dir=$(mktemp -d) || clinic_die "cannot make a temporary folder"
        own=$dir
        { chown "$clinic_server_user:" "$dir" && chmod 700 "$dir"; } || { rm -rf "$dir"; clinic_die "cannot prepare $dir"; }
    fi
    rm -f -- "$dir/scratch.fdb"
    out=$({
        printf "create database '%s:%s/scratch.fdb';\n" "$clinic_host" "$dir"
        cat
        printf 'commit;\ndrop database;\n'
    } | clinic_isql 2>&1) || code=$?
    [ -z "$own" ] || rm -rf "$own"
    printf '%s\n' "$out"
    return "$code"
}

# Creates login $1 with password $2, or gives the existing one that password, through the server
# (scratch folder $3, as for clinic_server_sql); prints "created" or "changed". The login is active
# and no administrator.
clinic_set_login() {
    local user=$1 password=$2 scratch=${3:-} out code=0
    out=$(printf '%s\n' "set heading off;" \
        "select 'existing ' || count(*) from sec\$users where sec\$user_name = '$user';" \
        "create or alter user $user password '$password' active revoke admin role;" |
        clinic_server_sql "$scratch") || code=$?
    out=${out//"$password"/********}
    [ "$code" = 0 ] || clinic_die "cannot create the login $user through the server: $out"
    if grep -q 'existing *0' <<<"$out"; then echo created; else echo changed; fi
}

# Drops login $1 through the server (scratch folder $2, as for clinic_server_sql).
clinic_drop_login() {
    printf 'drop user %s;\n' "$1" | clinic_server_sql "${2:-}" >/dev/null 2>&1
}

# Replaces file $1 with temporary file $2 of the same folder in one rename, with the owner and
# mode of the file replaced ($3: the mode for a new one). The server notices a change of
# databases.conf by its modification time, to the second: the new file gets a later second than
# the old one even when the two are written within the same second.
clinic_replace_file() {
    local file=$1 temp=$2 mode=$3 old now
    if [ -e "$file" ]; then
        chown --reference="$file" "$temp" && chmod --reference="$file" "$temp"
        old=$(stat -c %Y -- "$file")
        now=$(date +%s)
        for _ in $(seq 30); do
            [ "$now" -le "$old" ] || break
            sleep 0.1
            now=$(date +%s)
        done
        if [ "$now" -le "$old" ]; then touch -d "@$((old + 1))" "$temp"; else touch "$temp"; fi
    else
        chown root:root "$temp" && chmod "$mode" "$temp"
    fi
    sync -- "$temp" 2>/dev/null || true
    mv -f -- "$temp" "$file"
}

# The databases.conf lines from standard input with alias $1 set to line $2 (or, when that is
# empty, taken out along with the block of settings that follows it), on standard output. Only
# lines outside the { } blocks name aliases.
clinic_edit_aliases() {
    CLINIC_ALIAS=$1 CLINIC_ALIAS_LINE=$2 awk '
    function name(s) { sub(/[ \t]*=.*$/, "", s); return tolower(s) }
    BEGIN { alias = tolower(ENVIRON["CLINIC_ALIAS"]); line = ENVIRON["CLINIC_ALIAS_LINE"] }
    {
        t = $0; sub(/^[ \t]+/, "", t)
        if (inblock) {
            if (t ~ /^\{/) inblock++
            if (t ~ /^\}/) inblock--
            next
        }
        if (after) {
            if (t == "" || t ~ /^#/) { print; next }
            after = 0
            if (t ~ /^\{/) { inblock = 1; next }
        }
        if (depth == 0 && t !~ /^#/ && index(t, "=") > 0 && name(t) == alias) {
            if (line == "") after = 1
            else if (!done) { print line; done = 1 }
            next
        }
        if (t ~ /^\{/) depth++
        if (t ~ /^\}/ && depth > 0) depth--
        print
    }
    END { if (line != "" && !done) print line }'
}

# The path alias $1 stands for in databases.conf, or nothing.
clinic_alias_target() {
    [ -r "$clinic_databases_conf" ] || return 0
    CLINIC_ALIAS=$1 awk '
    BEGIN { alias = tolower(ENVIRON["CLINIC_ALIAS"]) }
    {
        t = $0; sub(/^[ \t]+/, "", t)
        if (t ~ /^\{/) depth++
        if (t ~ /^\}/ && depth > 0) depth--
        if (depth > 0 || t ~ /^#/ || index(t, "=") == 0) next
        n = t; sub(/[ \t]*=.*$/, "", n)
        if (tolower(n) != alias) next
        v = substr(t, index(t, "=") + 1); sub(/#.*$/, "", v); gsub(/^[ \t]+|[ \t]+$/, "", v)
        print v; exit
    }' "$clinic_databases_conf"
}

# Sets alias $1 to path $2 in databases.conf (no path: takes the alias out).
clinic_write_alias() {
    local alias=$1 path=${2:-}
    [ -z "$path" ] || clinic_alias_path_ok "$path" || clinic_die "$path cannot stand in databases.conf"
    clinic_edit_conf "$clinic_databases_conf" clinic_edit_aliases "$alias" "${path:+"$alias = $path"}"
}

# Sets DatabaseAccess in firebird.conf to $1 (the lines setting it before commented out).
clinic_write_database_access() {
    clinic_edit_conf "$clinic_firebird_conf" clinic_edit_database_access "$1"
}

# The firebird.conf lines from standard input with DatabaseAccess set to $1, on standard output.
clinic_edit_database_access() {
    CLINIC_ACCESS=$1 awk '
    /^[ \t]*DatabaseAccess[ \t]*=/ { print "#" $0 " (before zemrion-mkb10)"; next }
    { print }
    END { print "DatabaseAccess = " ENVIRON["CLINIC_ACCESS"] }'
}

# Changes the server's configuration file $1 with filter $2 run with the arguments after it (the
# file's text on its standard input, the new text on its standard output): in a new file of the
# same folder renamed over it in one step, under the folder's lock, so two runs never lose each
# other's change; a new file some killed run left there goes first. The lock is held by a subshell
# of its own, let go when it ends however it ends.
clinic_edit_conf() {
    local given=$1 conf dir
    shift
    [ -f "$given" ] || clinic_die "$given is missing: is the Firebird server (firebird3.0-server) installed?"
    conf=$(realpath -e -- "$given") || clinic_die "cannot resolve $given"
    dir=$(dirname "$conf")
    (
        exec {lock}<"$dir" || clinic_die "cannot open $dir"
        flock -w 30 "$lock" || clinic_die "$dir stays locked by another run (waited 30 s)"
        temp=$(clinic_temp_file "$conf" "") || clinic_die "cannot write in $dir"
        if ! "$@" <"$conf" >"$temp" || ! clinic_replace_file "$conf" "$temp" 644; then
            rm -f "$temp"
            clinic_die "cannot write $conf"
        fi
    ) || exit
}

clinic_remove_alias() {
    clinic_write_alias "$1" ""
}

# Points alias $1 at database $2 and checks that the server opens it so. What the alias stood for
# before is the caller's to put back should the run fail after this (clinic_restore_alias).
clinic_point_alias() {
    local alias=$1 path=$2 opened
    clinic_write_alias "$alias" "$path"
    opened=$(clinic_alias_opens "$alias" "$path")
    [ "$opened" = "$path" ] ||
        clinic_die "the server does not open the alias $alias as $path (it opens: ${opened:-nothing}) although $clinic_databases_conf says so; restart the server (systemctl restart firebird3.0) and check again"
}

# What a run leaves when it ends with exit status $1: when that is not 0 and alias $2 is given
# (one the run may have moved), the alias back to what it stood for before, $3; none of the run's
# new files beside the files $4... (clinic_remove_run_files).
clinic_end_run() {
    local code=$1 alias=$2 before=$3
    shift 3
    [ "$code" = 0 ] || [ -z "$alias" ] || clinic_restore_alias "$alias" "$before"
    clinic_remove_run_files "$$" "$@"
}

# Puts alias $1 back to what it stood for before the run, $2 (nothing: takes it out), and says so.
clinic_restore_alias() {
    local alias=$1 before=$2
    if (clinic_write_alias "$alias" "$before"); then
        clinic_warn "the alias $alias stands for ${before:-nothing} again, as before this run"
    else
        clinic_warn "could not put the alias $alias back to ${before:-nothing} in $clinic_databases_conf: do it yourself"
    fi
}

# Attaches through the server by alias $1 as SYSDBA and prints the path of the file it opened;
# waits up to 5 seconds for the server to notice a change of databases.conf.
clinic_alias_opens() {
    local alias=$1 expected=${2:-} out=""
    for _ in $(seq 25); do
        out=$(printf '%s\n' "set heading off;" "select 'file ' || mon\$database_name from mon\$database;" |
            clinic_isql "$clinic_host:$alias" 2>/dev/null | sed -n 's/^file //p' | sed 's/[[:space:]]*$//') || true
        [ -n "$out" ] && { [ -z "$expected" ] || [ "$out" = "$expected" ]; } && break
        sleep 0.2
    done
    printf '%s\n' "$out"
}

# A warning when firebird.conf lets the server listen on this machine only, with what to see to
# before it listens on the network.
clinic_check_listening() {
    if clinic_listens_locally; then
        clinic_warn "the server listens on this machine only (RemoteBindAddress in $clinic_firebird_conf): for the workstations to reach it, put a # before that line and restart the server (systemctl restart firebird3.0). Before you do: every login of the server can then be tried from the network; let only the clinic's workstations reach port $clinic_port (a firewall), keep SYSDBA's password the site's own, and consider --restrict-access (the reading login then opens nothing outside the classification's folder)."
    fi
}

# The commented template of the program's system-wide settings; data/connection.conf of the
# sources holds the same text.
clinic_settings_template() {
    cat <<'EOF'
# Connection settings of Zemrion MKB-10 (Земрион МКБ-10): which classification database the
# program opens, and with which login.
#
# Every user of this machine reads /etc/zemrion-mkb10/connection.conf; a user's own
# ~/.config/zemrion-mkb10/connection.conf has the same form and wins over it.
# Lines starting with # or ; are comments. Every key is optional: a key left out or commented
# out keeps the program's own default.
#
# On the clinic's database server, /usr/lib/zemrion-mkb10/setup-clinic-server.sh makes a login
# that can only read the classification and writes this file for it. Copy the file to
# /etc/zemrion-mkb10/ on every workstation and write the server's name in place of localhost.

[Database]
# The database: host:/path/to/MKB10.GDB, host/port:/path/to/MKB10.GDB (a server on another
# port than 3050), or host:alias with an alias of the server's databases.conf
# (setup-clinic-server.sh makes the alias mkb10).
#Database=localhost:mkb10

# The login; SYSDBA when empty.
#User=MKB10_READER

# The login's password. This file is readable by every user of the machine (mode 0644), so
# the password written here is everybody's: put here only the password of a login that can
# only read. MKB10_READER, made by setup-clinic-server.sh, may only select from the
# classification, a public document, and nothing else. Never write SYSDBA's password here.
#Password=

# Or, instead of Password, the name of the environment variable that holds the password, for
# sites that hand the password to the workstations by their environment.
#PasswordVariable=MKB10_DB_PASSWORD
EOF
}

# The settings text from standard input with the keys of [Database] set, on standard output:
# each of Database $1, User $2, Password $3 and PasswordVariable $4 that is not empty replaces the
# key's first line (written or commented out); a key whose value is empty is commented out (a
# password without its value). Keys missing are added at the end of the section.
clinic_edit_settings() {
    CLINIC_Database=$1 CLINIC_User=$2 CLINIC_Password=$3 CLINIC_PasswordVariable=$4 awk '
    BEGIN {
        n = split("Database User Password PasswordVariable", keys, " ")
        for (i = 1; i <= n; i++) { value[keys[i]] = ENVIRON["CLINIC_" keys[i]]; canon[tolower(keys[i])] = keys[i] }
    }
    function keyof(s, commented,   k) {
        k = s
        if (commented) { if (k !~ /^[ \t]*[#;]/) return ""; sub(/^[ \t]*[#;][ \t]*/, "", k) }
        else if (k ~ /^[ \t]*[#;]/) return ""
        if (k !~ /^[ \t]*[A-Za-z]+[ \t]*=/) return ""
        sub(/^[ \t]+/, "", k); sub(/[ \t]*=.*$/, "", k)
        # The program reads names in any letter case.
        k = tolower(k)
        return (k in canon) ? canon[k] : ""
    }
    function missing(   i) {
        for (i = 1; i <= n; i++)
            if (value[keys[i]] != "" && !done[keys[i]]) { print keys[i] "=" value[keys[i]]; done[keys[i]] = 1 }
    }
    /^[ \t]*\[.*\][ \t]*$/ {
        if (inside) missing()
        name = $0; gsub(/^[ \t]*\[|\][ \t]*$/, "", name)
        inside = (tolower(name) == "database"); if (inside) seen = 1
        print; next
    }
    inside {
        k = keyof($0, 0)
        if (k != "") {
            if (value[k] == "") print "#" (k == "Password" ? "Password=" : $0)
            else if (!done[k]) { print k "=" value[k]; done[k] = 1 }
            next
        }
        k = keyof($0, 1)
        if (k != "" && value[k] != "" && !done[k]) { print k "=" value[k]; done[k] = 1; next }
    }
    { print }
    END {
        if (inside) missing()
        else if (!seen) { print ""; print "[Database]"; missing() }
    }'
}

# Prepares the system-wide settings with the keys $1... (as for clinic_edit_settings) in a new file
# beside them, one of the run's files, and prints its path: the file there now with its comments,
# or the template. clinic_commit_settings puts it in place.
clinic_prepare_settings() {
    local file=$clinic_system_settings dir temp
    dir=$(dirname "$file")
    if [ ! -d "$dir" ]; then
        (umask 022 && mkdir -p "$dir") || clinic_die "cannot make $dir"
    fi
    temp=$(clinic_temp_file "$file" "") || clinic_die "cannot write in $dir"
    { if [ -f "$file" ]; then cat -- "$file"; else clinic_settings_template; fi; } |
        clinic_edit_settings "$@" >"$temp" || clinic_die "cannot write $file"
    sync -- "$temp" 2>/dev/null || true
    printf '%s\n' "$temp"
}

# Puts the settings prepared in file $1 in place in one rename, keeping the owner and mode of the
# file there now; a new one is root's with mode 0644: every user of the machine reads it.
clinic_commit_settings() {
    clinic_replace_file "$clinic_system_settings" "$1" 0644 || clinic_die "cannot write $clinic_system_settings"
}

# Reads a script's arguments ($4...) into the caller's associative array named $2, whose keys are
# the options the script takes ("--alias", "--no-settings") and "database", their values the
# defaults. The options that take a value are the keys of the associative array named $3, whose
# values say what they take ("a name"); any other is 1 when given. -h or --help: runs the script's
# usage function, $1, and ends it. Without one database, or with anything else wrong with them,
# dies after the usage.
clinic_read_arguments() {
    local clinic_usage=$1
    local -n clinic_into=$2 clinic_takes=$3
    shift 3
    while [ $# -gt 0 ]; do
        case $1 in
        -h | --help) "$clinic_usage"; exit 0 ;;
        --) shift; break ;;
        -*)
            if [ -n "${clinic_takes[$1]+set}" ]; then
                [ $# -ge 2 ] || clinic_die "$1 needs ${clinic_takes[$1]}"
                clinic_into[$1]=$2
                shift 2
            elif [ -n "${clinic_into[$1]+set}" ]; then
                clinic_into[$1]=1
                shift
            else
                "$clinic_usage" >&2
                clinic_die "unknown option $1"
            fi ;;
        *) [ -z "${clinic_into[database]}" ] || { "$clinic_usage" >&2; clinic_die "one database only"; }; clinic_into[database]=$1; shift ;;
        esac
    done
    if [ $# -gt 0 ]; then
        { [ -z "${clinic_into[database]}" ] && [ $# -eq 1 ]; } || { "$clinic_usage" >&2; clinic_die "one database only"; }
        clinic_into[database]=$1
    fi
    [ -n "${clinic_into[database]}" ] || { "$clinic_usage" >&2; exit 2; }
}
