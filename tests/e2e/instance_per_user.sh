#!/usr/bin/env bash
# The instance channel is the user's own: neither a process holding the machine-wide name that
# older releases used nor another user's running copy keeps the program from starting.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_require python3

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
title="Земрион Международный классификатор болезней"

python3 - >"$e2e_work/holder.out" <<'PY' &
import socket, sys, time
holder = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
holder.bind("\0" + r"\\.\PIPE\QORVANTMKB10")
holder.listen(8)
print("bound", flush=True)
time.sleep(600)
PY
e2e_pids+=($!)
for _ in $(seq 50); do
    grep -q bound "$e2e_work/holder.out" && break
    sleep 0.1
done
grep -q bound "$e2e_work/holder.out" || { echo "the machine-wide name could not be taken"; exit 1; }

e2e_start_program
e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "beside the old name: exit code $e2e_exit_code"; exit 1; }

if [ "$(id -u)" != 0 ]; then
    echo "not root: another user's copy is not tried"
    echo "PASS"
    exit 0
fi
other_home="$e2e_work/nobody"
mkdir -p "$other_home"
# A database of its own: two users' embedded engines do not share one file.
cp "$e2e_work/prog/DB/MKB10.GDB" "$other_home/"
chown -R nobody "$other_home"
runuser -u nobody -- env -u FIREBIRD_LOCK -u XDG_RUNTIME_DIR HOME="$other_home" \
    XDG_CONFIG_HOME="$other_home/config" XDG_DATA_HOME="$other_home/data" XDG_CACHE_HOME="$other_home/cache" \
    DISPLAY="$DISPLAY" LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "$e2e_work/prog/ZemrionMkb10" "$other_home/MKB10.GDB" &
other=$!
e2e_pids+=("$other")
for _ in $(seq 50); do
    copy=$(pgrep -u nobody -f "$e2e_work/prog/ZemrionMkb10" | head -n 1 || true)
    [ -n "$copy" ] && break
    sleep 0.2
done
[ -n "$copy" ] || { echo "the other user's copy did not start"; exit 1; }
e2e_wait_window "$title" "$copy" >/dev/null || { echo "the other user's copy opened no main window"; exit 1; }

e2e_start_program
kill -0 "$copy" || { echo "the other user's copy ended"; exit 1; }
e2e_close_from_menu "$e2e_window"
e2e_wait_exit "$e2e_pid" 20
[ "$e2e_exit_code" = 0 ] || { echo "beside another user's copy: exit code $e2e_exit_code"; exit 1; }
kill -TERM "$copy"
e2e_wait_exit "$other" 20
echo "PASS"
