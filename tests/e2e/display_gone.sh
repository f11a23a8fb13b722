#!/usr/bin/env bash
# The X server ends under the program, as at a log-out: the window's placement, changed a moment
# before, is already stored, and the program ends within a few seconds.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_layout "${MKB10_DEMO_CSV:?}"
e2e_start_program
e2e_place_window "$e2e_window" 143 67
e2e_wait_placement 143 67

kill "$x_server_pid"
e2e_wait_exit "$e2e_pid" 5 || exit 1
echo "ended with exit code $e2e_exit_code"
e2e_expect_placement 143 67
echo "PASS"
