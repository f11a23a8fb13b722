# Shared steps of setup-clinic-server.sh and switch-clinic-edition.sh, which put the classification
# on a clinic's Firebird server. Sourced (bash); both scripts run as root on the server itself.
#
# Environment:
#   MKB10_DB_PASSWORD               SYSDBA's password (default: tulipwood); never printed
#   MKB10_FIREBIRD_DATABASES_CONF   the server's alias file (default: /etc/firebird/3.0/databases.conf)
#   MKB10_SYSTEM_SETTINGS           the system-wide settings of the program
#                                   (default: /etc/zemrion-mkb10/connection.conf)
#   MKB10_SERVER_WAIT               how long to wait for the server to answer, in seconds (default: 20)

clinic_host=localhost
clinic_port=3050
clinic_server_user=firebird
clinic_databases_conf=${MKB10_FIREBIRD_DATABASES_CONF:-/etc/firebird/3.0/databases.conf}
clinic_system_settings=${MKB10_SYSTEM_SETTINGS:-/etc/zemrion-mkb10/connection.conf}
clinic_sysdba_password=${MKB10_DB_PASSWORD:-tulipwood}
clinic_name=$(basename "$0")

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
    for tool in isql-fb gfix; do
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

# Waits until the server answers on localhost:3050 and accepts SYSDBA's password, for
# $MKB10_SERVER_WAIT seconds at most; every single attempt is bounded too.
clinic_wait_server() {
    local limit=${MKB10_SERVER_WAIT:-20} start answer code
    start=$SECONDS
    while ! timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$clinic_port" 2>/dev/null; do
        [ $((SECONDS - start)) -lt "$limit" ] ||
            clinic_die "no Firebird server answers on $clinic_host:$clinic_port (waited ${limit} s); start it (systemctl start firebird3.0)"
        sleep 0.5
    done
    # A login the server accepts gets "file not found" for a database that is not there.
    code=0
    answer=$(printf 'quit;\n' | ISC_USER=SYSDBA ISC_PASSWORD=$clinic_sysdba_password \
        timeout 15 isql-fb -q "$clinic_host:/nonexistent/zemrion-mkb10-probe.fdb" 2>&1) || code=$?
    [ "$code" != 124 ] ||
        clinic_die "the Firebird server on $clinic_host:$clinic_port accepts connections but does not answer"
    [[ $answer != *"password are not defined"* ]] ||
        clinic_die "the server refuses SYSDBA's password: set MKB10_DB_PASSWORD to it"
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

# The absolute path of database file $1 with its links resolved, checked to be usable in
# databases.conf.
clinic_database_path() {
    local path
    [ -e "$1" ] || clinic_die "$1: no such file"
    [ -f "$1" ] || clinic_die "$1: not a regular file"
    path=$(realpath -e -- "$1") || clinic_die "$1: cannot resolve its path"
    [[ ! $path =~ [[:space:]#\"{}=] && $path != *'$('* ]] ||
        clinic_die "$path: blanks and the characters # \" { } = \$( cannot stand in databases.conf; move or rename the file"
    printf '%s\n' "$path"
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
        chgrp "$clinic_server_user" "$db" && chmod g+r "$db" ||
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

clinic_is_in_use() {
    [[ $1 == *"incompatible with current"* || $1 == *"is in use"* || $1 == *"already opened"* ]]
}

# The mode, whether MKB10 is there, the privileges of login $2 and those of PUBLIC on MKB10 in
# database $1, one a line:
#   mode 0|1
#   table 0|1
#   privilege <letter> <object> <column or -> <grant option> <object type>
#   public <letter> <column or ->
# Read with the engine in this process; when the server has the file open, through the server.
clinic_database_state() {
    local db=$1 user=$2 sql out code=0
    sql="set heading off;
select 'mode ' || mon\$read_only from mon\$database;
select 'table ' || count(*) from rdb\$relations where rdb\$relation_name = 'MKB10';
select 'privilege ' || trim(rdb\$privilege) || ' ' || trim(rdb\$relation_name) || ' '
    || coalesce(trim(rdb\$field_name), '-') || ' ' || coalesce(rdb\$grant_option, 0) || ' '
    || coalesce(rdb\$object_type, 0)
    from rdb\$user_privileges where rdb\$user = '$user' and rdb\$user_type = 8;
select 'public ' || trim(rdb\$privilege) || ' ' || coalesce(trim(rdb\$field_name), '-')
    from rdb\$user_privileges where rdb\$user = 'PUBLIC' and rdb\$relation_name = 'MKB10';"
    out=$(printf '%s\n' "$sql" | clinic_isql "$db" 2>&1) || code=$?
    if [ "$code" != 0 ] && clinic_is_in_use "$out"; then
        code=0
        out=$(printf '%s\n' "$sql" | clinic_isql "$clinic_host:$db" 2>&1) || code=$?
    fi
    [ "$code" = 0 ] || clinic_die "cannot read $db: $out"
    printf '%s\n' "$out" | sed -n 's/^[[:space:]]*\(mode\|table\|privilege\|public\) /\1 /p' | sed 's/[[:space:]]*$//'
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
# database in read-only mode. A database in read-only mode takes no GRANT, so it is switched to
# read-write for the change and back, also when the change fails. The engine runs in this
# process for it: the server may not be allowed to write the file, and the server and this
# process exclude each other on the file, so nobody reads it halfway.
clinic_grant_reader() {
    local db=$1 user=$2 state mode table privileges publics revokes="" public_revokes="" p
    local letter object column option type
    state=$(clinic_database_state "$db" "$user")
    mode=$(sed -n 's/^mode //p' <<<"$state")
    table=$(sed -n 's/^table //p' <<<"$state")
    [ "$table" = 1 ] || clinic_die "$db has no table MKB10: is it a classification made by mkb10-import?"
    privileges=$(sed -n 's/^privilege //p' <<<"$state" | sort)
    publics=$(sed -n 's/^public //p' <<<"$state" | sort)
    while read -r letter column; do
        [ -n "$letter" ] && [ "$letter" != S ] || continue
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
        [ "$type" = 0 ] && p=$(clinic_privilege_word "$letter" "$column") ||
            clinic_die "$user holds the privilege $letter on $object (object type $type) in $db that I do not take away myself: revoke it, then run me again"
        revokes+="revoke $p on $object from user $user;"$'\n'
    done <<<"$privileges"

    local out code=0
    out=$(clinic_gfix -mode read_write "$db" 2>&1) || code=$?
    if [ "$code" != 0 ]; then
        clinic_is_in_use "$out" && clinic_in_use "$db" "switching it to read-write for the grant"
        clinic_die "cannot switch $db to read-write for the grant: $out"
    fi
    # Whatever happens from here on, the database ends in read-only mode.
    clinic_restore_db=$db
    trap 'clinic_restore_read_only' EXIT
    out=$(printf '%s\n' "${revokes}${public_revokes}commit;" "grant select on MKB10 to user $user;" "commit;" |
        clinic_isql "$db" 2>&1) || clinic_die "the grant in $db failed: $out"
    clinic_restore_read_only
    trap - EXIT
    [ -z "$public_revokes" ] ||
        clinic_say "  taken from PUBLIC (every login): $(sed -n 's/^revoke \(.*\) on MKB10 from PUBLIC;$/\1/p' <<<"$public_revokes" | paste -sd, | sed 's/,/, /g') on MKB10"
    if [ "$mode" = 1 ]; then
        clinic_say "  $user may select from MKB10 and nothing else (read-write for the grant, then read-only again)"
    else
        clinic_say "  $user may select from MKB10 and nothing else; the database, read-write before, is read-only now"
    fi
}

clinic_restore_db=""
clinic_restore_read_only() {
    local db=$clinic_restore_db out
    [ -n "$db" ] || return 0
    clinic_restore_db=""
    out=$(clinic_gfix -mode read_only "$db" 2>&1) || {
        printf '%s: could not switch %s back to read-only: %s\nDo it yourself: gfix -user SYSDBA -mode read_only %s\n' \
            "$clinic_name" "$db" "$out" "$db" >&2
        return 1
    }
}

# 20 letters and digits from /dev/urandom.
clinic_new_password() {
    local chars=""
    while [ ${#chars} -lt 20 ]; do
        chars+=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    done
    printf '%s\n' "${chars:0:20}"
}

# Runs SQL statements (standard input) through the server in a scratch database of its own,
# dropped at the end: statements on logins need an attachment to a database the server may write,
# and a classification is read-only.
clinic_server_sql() {
    local dir out code=0
    dir=$(mktemp -d) || clinic_die "cannot make a temporary folder"
    chown "$clinic_server_user:" "$dir" && chmod 700 "$dir" || { rm -rf "$dir"; clinic_die "cannot prepare $dir"; }
    out=$({
        printf "create database '%s:%s/scratch.fdb';\n" "$clinic_host" "$dir"
        cat
        printf 'commit;\ndrop database;\n'
    } | clinic_isql 2>&1) || code=$?
    rm -rf "$dir"
    printf '%s\n' "$out"
    return "$code"
}

# Creates login $1 with password $2, or gives the existing one that password; prints "created" or
# "changed". The login is active and no administrator.
clinic_set_login() {
    local user=$1 password=$2 out code=0
    out=$(printf '%s\n' "set heading off;" \
        "select 'existing ' || count(*) from sec\$users where sec\$user_name = '$user';" \
        "create or alter user $user password '$password' active revoke admin role;" |
        clinic_server_sql) || code=$?
    out=${out//"$password"/********}
    [ "$code" = 0 ] || clinic_die "cannot create the login $user through the server: $out"
    if grep -q 'existing *0' <<<"$out"; then echo created; else echo changed; fi
}

clinic_drop_login() {
    printf 'drop user %s;\n' "$1" | clinic_server_sql >/dev/null 2>&1
}

# Holds a lock on folder $1, that of databases.conf, while a change is made, so two runs never
# lose each other's change.
clinic_lock_conf() {
    local dir=$1
    exec {clinic_lock_fd}<"$dir" || clinic_die "cannot open $dir"
    flock -w 30 "$clinic_lock_fd" || clinic_die "$dir stays locked by another run (waited 30 s)"
}

clinic_unlock_conf() {
    exec {clinic_lock_fd}<&-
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

# The databases.conf lines with alias $CLINIC_ALIAS set to $CLINIC_ALIAS_LINE (or, when that is
# empty, taken out along with the block of settings that follows it), from standard input. Only
# lines outside the { } blocks name aliases.
clinic_edit_aliases() {
    awk '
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
    local alias=$1 path=${2:-} conf dir temp
    [ -f "$clinic_databases_conf" ] ||
        clinic_die "$clinic_databases_conf is missing: is the Firebird server (firebird3.0-server) installed?"
    conf=$(realpath -e -- "$clinic_databases_conf") || clinic_die "cannot resolve $clinic_databases_conf"
    dir=$(dirname "$conf")
    clinic_lock_conf "$dir"
    temp=$(mktemp "$dir/.databases.conf.XXXXXX") || clinic_die "cannot write in $dir"
    if ! CLINIC_ALIAS=$alias CLINIC_ALIAS_LINE=${path:+"$alias = $path"} clinic_edit_aliases \
        <"$conf" >"$temp" || ! clinic_replace_file "$conf" "$temp" 644; then
        rm -f "$temp"
        clinic_unlock_conf
        clinic_die "cannot write $conf"
    fi
    clinic_unlock_conf
}

clinic_remove_alias() {
    clinic_write_alias "$1" ""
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

# A warning when firebird.conf lets the server listen on this machine only.
clinic_check_listening() {
    local conf
    conf="$(dirname "$clinic_databases_conf")/firebird.conf"
    if [ -r "$conf" ] && grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|127\.0\.0\.1)[[:space:]]*(#.*)?$' "$conf"; then
        clinic_warn "the server listens on this machine only (RemoteBindAddress in $conf): for the workstations to reach it, put a # before that line and restart the server (systemctl restart firebird3.0)"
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

# The settings text from standard input with the keys of [Database] set: each of $CLINIC_Database,
# $CLINIC_User, $CLINIC_Password and $CLINIC_PasswordVariable that is not empty replaces the
# key's first line (written or commented out); a key whose variable is empty is commented out
# (a password without its value). Keys missing are added at the end of the section.
clinic_edit_settings() {
    awk '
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

# Writes the system-wide settings (keys as for clinic_edit_settings): the file there now with its
# comments, or the template; in one rename, keeping the owner and mode of the file there now. A
# new one is root's with mode 0644: every user of the machine reads it.
clinic_write_settings() {
    local file=$clinic_system_settings dir temp
    dir=$(dirname "$file")
    if [ ! -d "$dir" ]; then
        (umask 022 && mkdir -p "$dir") || clinic_die "cannot make $dir"
    fi
    temp=$(mktemp "$dir/.connection.conf.XXXXXX") || clinic_die "cannot write in $dir"
    if ! { if [ -f "$file" ]; then cat -- "$file"; else clinic_settings_template; fi; } |
        clinic_edit_settings >"$temp" || ! clinic_replace_file "$file" "$temp" 0644; then
        rm -f "$temp"
        clinic_die "cannot write $file"
    fi
}

# A script's arguments: --alias, --user, -h/--help and one DATABASE into the globals alias_name,
# user and database (their defaults set before). Any other option goes to the script's own
# clinic_extra_option "$@", which sets clinic_shift to how many arguments it took (0: not its own).
clinic_parse_arguments() {
    while [ $# -gt 0 ]; do
        case $1 in
        --alias) [ $# -ge 2 ] || clinic_die "--alias needs a name"; alias_name=$2; shift 2 ;;
        --user) [ $# -ge 2 ] || clinic_die "--user needs a name"; user=$2; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        --) shift; break ;;
        -*)
            clinic_shift=0
            if declare -F clinic_extra_option >/dev/null; then clinic_extra_option "$@"; fi
            [ "$clinic_shift" -gt 0 ] || { usage >&2; clinic_die "unknown option $1"; }
            shift "$clinic_shift" ;;
        *) [ -z "$database" ] || { usage >&2; clinic_die "one database only"; }; database=$1; shift ;;
        esac
    done
    if [ $# -gt 0 ]; then
        [ -z "$database" ] && [ $# -eq 1 ] || { usage >&2; clinic_die "one database only"; }
        database=$1
    fi
    [ -n "$database" ] || { usage >&2; exit 2; }
    clinic_alias_name "$alias_name"
    user=$(clinic_login_name "$user" --user)
}
