#!/usr/bin/env bash
# An empty database file: the error report names the file's own fault before the fall-back
# through the local server; SIGTERM then ends the program, its error box open, with exit code 0.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
: >"$e2e_work/prog/DB/MKB10.GDB"
report="$XDG_DATA_HOME/ZemrionMkb10/bugreport.txt"

"$e2e_work/prog/ZemrionMkb10" &
pid=$!
e2e_pids+=("$pid")
for _ in $(seq 150); do
    [ -s "$report" ] && break
    sleep 0.2
done
[ -s "$report" ] || { echo "no error report"; exit 1; }
sleep 0.5
own=$(grep -n -i -m 1 "file size is less than expected" "$report" | cut -d: -f1 || true)
fallback=$(grep -n -m 1 "localhost:" "$report" | cut -d: -f1 || true)
if [ -z "$own" ] || [ -z "$fallback" ] || [ "$own" -ge "$fallback" ]; then
    echo "the report does not name the file's fault before the fall-back:"; cat "$report"; exit 1
fi

kill -TERM "$pid"
e2e_wait_exit "$pid" 5 || exit 1
[ "$e2e_exit_code" = 0 ] || { echo "exit code $e2e_exit_code"; exit 1; }
echo "PASS"
