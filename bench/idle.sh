#!/bin/bash
# What the program costs while it waits: started hidden (as at login) on a private X display with
# a store of N tasks, left alone for a while, then its wake-ups (context switches of all its
# threads) and CPU time are counted over SECONDS seconds.
#   bench/idle.sh BUILD_DIR [TASKS=1000] [SECONDS=60] [LOOSE=0]
# LOOSE=1 has another program write one due time in a looser form the readers accept.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/waiting.sh"
own_session_bus "$0" "$@"
start_tray_host

build=$(realpath "$1")
tasks=${2:-1000}
seconds=${3:-60}
loose=${4:-0}
pid=
work=
trap 'stop $pid; kill "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT
make_work "$build" "$tasks"

xvfb-run -a -s '-screen 0 1280x800x24' "$build/velmora" /a &
sleep 8
pid=$(program_pid $!)
# Written while the program runs, as another program would.
if [ "$loose" = 1 ]; then
    "$build/bench/bench_startup" --loosen "$work" 1
    sleep 3
fi
measure "$pid" "$seconds" "idle, hidden, $tasks tasks"
