#!/usr/bin/env bash
# For the tests and CI only: installs and starts the Firebird server on localhost:3050 without
# systemd, and sets the SYSDBA password to $MKB10_DB_PASSWORD (default: the tests' own, a publicly
# known password, which the clinic server's scripts refuse on any server but a test one). A
# clinic's server is set up as docs/clinic-server.md says. Run as root.
set -euo pipefail
password=${MKB10_DB_PASSWORD:-tulipwood}
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq firebird3.0-server >/dev/null
if ! pgrep -x fbguard >/dev/null; then
    su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever"
fi
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
    sleep 0.2
done
# The server's services manager tells its version to a login it accepts only.
accepts() {
    ISC_USER=SYSDBA ISC_PASSWORD="$1" fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1
}
if ! accepts "$password"; then
    generated=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)
    echo "modify SYSDBA -pw $password" | ISC_USER=SYSDBA ISC_PASSWORD="$generated" gsec >/dev/null
    accepts "$password"
fi
echo "Firebird server running on localhost:3050"
