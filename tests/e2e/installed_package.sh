#!/usr/bin/env bash
# The Debian package on this machine (run as root, from CI): build it, install it with apt, and as
# a freshly created ordinary user start the installed program from its launcher under Xvfb, search,
# open the first result in the tree, copy it, and close. The database must be unchanged, the user's
# settings written, and removing the package must leave nothing of it behind.
# Usage: tests/e2e/installed_package.sh <build dir>
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
export MKB10_BUILD_DIR=$build
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit $SKIP; }

e2e_install_package "$build"
package=$e2e_package
installed_files=$(dpkg -L zemrion-mkb10)
database=/usr/lib/zemrion-mkb10/DB/MKB10.GDB
[ "$(stat -c %U:%a "$database")" = "root:644" ] || { echo "database owner/mode: $(stat -c %U:%a "$database")"; exit 1; }
before=$(sha256sum "$database")
# The machine's connection settings: there, commented out, kept as the administrator edits them.
settings=/etc/zemrion-mkb10/connection.conf
{ [ -f "$settings" ] && ! grep -qE '^[A-Za-z]+=' "$settings"; } || { echo "$settings missing or not all commented out"; exit 1; }
dpkg-query -W -f='${Conffiles}' zemrion-mkb10 | grep -q "$settings" || { echo "$settings is not a conffile"; exit 1; }
for tool in setup-clinic-server.sh switch-clinic-edition.sh mkb10-import; do
    [ -x "/usr/lib/zemrion-mkb10/$tool" ] || { echo "/usr/lib/zemrion-mkb10/$tool missing"; exit 1; }
done

user=mkb10-user-$$
useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
cleanup() {
    userdel -r "$user" >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zemrion-mkb10 >/dev/null 2>&1 || true
}
trap 'cleanup; e2e_cleanup' EXIT

# The command-line lookup on the PATH, as the same ordinary user: found, not found, bad database.
as_user() { e2e_as_user "$user" "$@"; }
found=$(as_user mkb10-search холера) || { echo "mkb10-search холера: exit $?"; exit 1; }
[ "$(head -n 1 <<<"$found")" = "A00.9 Холера неуточнённая" ] || { echo "mkb10-search холера printed: $found"; exit 1; }
version=$(as_user mkb10-search --version) || { echo "mkb10-search --version: exit $?"; exit 1; }
{ grep -qx "database: $database" <<<"$version" && grep -q "^edition: МКБ-10, редакция" <<<"$version"; } ||
    { echo "mkb10-search --version printed: $version"; exit 1; }
status=0; as_user mkb10-search чума >/dev/null || status=$?
[ "$status" = 1 ] || { echo "mkb10-search чума: exit $status, expected 1"; exit 1; }
status=0; as_user mkb10-search --db /nonexistent/MKB10.GDB холера >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "mkb10-search with a missing database: exit $status, expected 2"; exit 1; }

e2e_start_x
as_user zemrion-mkb10 &
launcher=$!
e2e_pids+=("$launcher")
window=$(e2e_wait_window "Земрион Международный классификатор болезней")
e2e_wait_splash_gone

xdotool mousemove --window "$window" 200 200
xdotool key Tab Tab # the tree has the focus; then the results grid, then the search box
xdotool type --delay 50 "холера"
xdotool key Return
# The first result, reached with the keyboard wherever the font puts the rows: until the list is
# filled, Down stays in the search box, so the keys are tried again for a while.
copied=""
for _ in $(seq 20); do
    sleep 1
    xdotool key ctrl+f Down ctrl+Home ctrl+c
    copied=$(e2e_wait_clipboard "A00.9 Холера неуточнённая")
    [ "$copied" = "A00.9 Холера неуточнённая" ] && break
done
[ "$copied" = "A00.9 Холера неуточнённая" ] || { echo "clipboard holds '$copied'"; exit 1; }

e2e_close_from_menu "$window"
e2e_wait_exit "$launcher" 20
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }

[ "$(sha256sum "$database")" = "$before" ] || { echo "the database changed"; exit 1; }
[ -f "$home/.config/Zemrion/MKB10.ini" ] || { echo "no settings file in the user's home"; exit 1; }
if find /usr/lib/zemrion-mkb10 -newer "$package" -type f 2>/dev/null | grep -q .; then
    echo "something was written beside the executable"; find /usr/lib/zemrion-mkb10 -newer "$package" -type f; exit 1
fi

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq zemrion-mkb10 >/dev/null
left=""
for f in $installed_files; do
    case "$f" in /usr/lib/zemrion-mkb10*|/etc/zemrion-mkb10*|/usr/bin/zemrion-mkb10|/usr/bin/mkb10-search|*zemrion-mkb10.desktop|*zemrion-mkb10.png)
        [ -e "$f" ] || [ -L "$f" ] && left="$left $f" ;;
    esac
done
[ -z "$left" ] || { echo "left behind after removal:$left"; exit 1; }
echo "PASS"
