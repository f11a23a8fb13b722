# shellcheck shell=bash
# A private X server for the tests that need a real display. Sourced; bash only.
#
# x_server_start: starts Xvfb on a free display, waits until a client can really talk to it and
# exports DISPLAY; its process id goes to x_server_pid. A server that does not answer is stopped
# and another one started, three times at most; when all fail, their output is printed.
# x_server_stop: stops the server and waits until it has gone, so that the next test's server never
# meets a dying one on the same display number.

x_server_pid=""
x_server_log=""

x_server_answers() {
    local tries=$1
    for _ in $(seq "$tries"); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$x_server_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

x_server_start() {
    local display="" fd attempt
    x_server_log=$(mktemp)
    for attempt in 1 2 3; do
        exec {fd}<> <(:)
        Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$x_server_log" 2>&1 &
        x_server_pid=$!
        display=""
        if read -r -t 20 display <&"$fd"; then
            export DISPLAY=":$display"
            if x_server_answers 100; then
                exec {fd}<&-
                rm -f "$x_server_log"
                return 0
            fi
        fi
        exec {fd}<&-
        echo "X server attempt $attempt on display :${display:-?} did not answer" >&2
        x_server_stop
    done
    echo "Xvfb did not start; its output:" >&2
    cat "$x_server_log" >&2
    rm -f "$x_server_log"
    return 1
}

x_server_stop() {
    [ -n "$x_server_pid" ] || return 0
    kill "$x_server_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$x_server_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
    x_server_pid=""
}
