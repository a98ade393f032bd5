#!/bin/bash
# What the program costs with its main window on screen: started on a private X display with a
# window manager, a tray host and a store of N tasks, left to settle (past the day's copy of the
# store, a minute after the start), then its wake-ups (context switches of all its threads) and
# CPU time are counted over SECONDS seconds, with the wake-ups of each thread. With STRACE=1 a
# second round of SECONDS seconds under `strace -c -f` gives the system calls per second and their
# mix (strace itself slows the program, so the two rounds are apart).
#   bench/visible.sh BUILD_DIR [TASKS=1000] [SECONDS=60] [STATE=shown] [STRACE=1]
# STATE is shown, minimised (shown, then minimised by the window manager) or hidden (started with
# /a, as at login). SETTLE=seconds changes the wait before counting (65).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/waiting.sh"
own_session_bus "$0" "$@"
# On an X display of its own, which this script then shares with the program and openbox.
if [ -z "${VELMORA_VISIBLE_X:-}" ]; then
    exec env VELMORA_VISIBLE_X=1 xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"
fi
start_tray_host

build=$(realpath "$1")
tasks=${2:-1000}
seconds=${3:-60}
state=${4:-shown}
trace=${5:-1}
settle=${SETTLE:-65}
case "$state" in shown | minimised | hidden) ;; *) echo "STATE is shown, minimised or hidden" >&2; exit 2 ;; esac
pid=
work=
wm=
trap 'stop $pid; kill $wm "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT
make_work "$build" "$tasks"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

if [ "$state" = hidden ]; then
    "$build/velmora" /a &
else
    "$build/velmora" &
fi
pid=$!
if [ "$state" = minimised ]; then
    for _ in $(seq 100); do window=$(xdotool search --onlyvisible --pid "$pid" --name '^Velmora$' 2>/dev/null | head -1) && [ -n "$window" ] && break; sleep 0.1; done
    xdotool windowminimize "$window"
fi
sleep "$settle"

label="$state, $tasks tasks"
measure "$pid" "$seconds" "$label" per_thread
if [ "$trace" = 1 ]; then
    timeout -s INT "$seconds" strace -c -f -p "$pid" -o "$work/strace" 2>/dev/null || true
    awk -v t="$seconds" -v l="$label" '
        / total$/ { printf "%s, %d s under strace: %.2f system calls/s\n", l, t, $4 / t }
        $NF ~ /^[a-z_0-9]+$/ && $1 ~ /^[0-9.]+$/ && $NF != "total" {
            mix = mix sprintf("  %-16s %8.2f/s\n", $NF, $4 / t)
        }
        END { printf "%s", mix }' "$work/strace"
fi
