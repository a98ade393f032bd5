#!/bin/bash
# What the program costs while it waits: started hidden (as at login) on a private X display with
# a store of N tasks, left alone for a while, then its wake-ups (context switches of all its
# threads) and CPU time are counted over SECONDS seconds.
#   bench/idle.sh BUILD_DIR [TASKS=1000] [SECONDS=60] [LOOSE=0]
# LOOSE=1 has another program write one due time in a looser form the readers accept.
set -euo pipefail
# On a session bus of its own with a tray host, so that /a leaves the window hidden as it does on a
# desktop with a tray (without one the window is shown and its clock ticks).
if [ -z "${VELMORA_IDLE_BUS:-}" ]; then
    exec env VELMORA_IDLE_BUS=1 dbus-run-session -- "$0" "$@"
fi
/usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
    >/dev/null 2>&1 &
watcher=$!
mock() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Mock."$@" >/dev/null
}
for _ in $(seq 50); do mock AddProperty org.kde.StatusNotifierWatcher ProtocolVersion '<0>' 2>/dev/null && break; sleep 0.1; done
mock AddProperty org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered '<true>'
mock AddProperty org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems '<@as []>'
mock AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s '' ''
mock AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierHost s '' ''

build=$(realpath "$1")
tasks=${2:-1000}
seconds=${3:-60}
loose=${4:-0}
work=$(mktemp -d)
trap 'kill "$pid" "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT

# Due in a later year: nothing rings while it is measured.
"$build/bench/bench_startup" --make "$work" "$tasks" 2099

# Own config folder: the first run switches autostart on, which must not reach the real desktop.
export XDG_CONFIG_HOME=$work/config VELMORA_HOME=$work VELMORA_POWER_ACTION=dry-run
xvfb-run -a -s '-screen 0 1280x800x24' "$build/velmora" /a &
sleep 8
pid=$(pgrep -n -x velmora)
# Written while the program runs, as another program would.
if [ "$loose" = 1 ]; then
    "$build/bench/bench_startup" --loosen "$work" 1
    sleep 3
fi

switches() {
    cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'
}
# Nanoseconds on a CPU, all threads (finer than the clock ticks of /proc/PID/stat).
cpu_ns() {
    cat /proc/"$pid"/task/*/schedstat | awk '{ n += $1 } END { printf "%d", n }'
}
s0=$(switches); c0=$(cpu_ns)
sleep "$seconds"
s1=$(switches); c1=$(cpu_ns)
awk -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t="$seconds" -v n="$tasks" 'BEGIN {
    printf "idle, hidden, %d tasks, %d s: %.3f wake-ups/s, %.5f %% of a core (%.1f ms)\n", n, t, s / t, 100 * c / 1e9 / t, c / 1e6
}'
