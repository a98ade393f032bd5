# Shared by idle.sh and visible.sh (sourced, not run): the program on a session bus of its own
# with a tray host, a store of N tasks, and the counters of what it costs while it waits.

# Re-runs the calling script on a session bus of its own.
own_session_bus() {
    if [ -z "${VELMORA_IDLE_BUS:-}" ]; then
        exec env VELMORA_IDLE_BUS=1 dbus-run-session -- "$@"
    fi
}

# A StatusNotifier host (python3-dbusmock), so that /a leaves the window hidden as it does on a
# desktop with a tray (without one the window is shown and its clock ticks). Sets `watcher`.
start_tray_host() {
    /usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher >/dev/null 2>&1 &
    watcher=$!
    local _
    for _ in $(seq 50); do tray_mock AddProperty org.kde.StatusNotifierWatcher ProtocolVersion '<0>' 2>/dev/null && break; sleep 0.1; done
    tray_mock AddProperty org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered '<true>'
    tray_mock AddProperty org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems '<@as []>'
    tray_mock AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s '' ''
    tray_mock AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierHost s '' ''
}

tray_mock() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Mock."$@" >/dev/null
}

# A data folder of N tasks due in a later year: nothing rings while it is measured. Sets `work`;
# the program started from here writes nothing outside it (its own config folder keeps the first
# run's autostart away from the real desktop).
make_work() {
    local build=$1 tasks=$2
    work=$(mktemp -d)
    "$build/bench/bench_startup" --make "$work" "$tasks" 2099
    export XDG_CONFIG_HOME=$work/config VELMORA_HOME=$work VELMORA_POWER_ACTION=dry-run
}

# The program started (through xvfb-run) as process $1: its child, not any other velmora on the
# machine.
program_pid() {
    pgrep -x velmora -P "$1" | head -1
}

# Ends process $1 (when there is one) and waits for it to be gone: it removes its lock file from
# the data folder as it ends.
stop() {
    [ -n "${1:-}" ] || return 0
    kill "$1" 2>/dev/null || return 0
    local _
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}

# Each thread of process $1: its id, name, context switches, the voluntary ones among them (the
# thread slept and was woken; the others are preemptions, which a loaded machine adds) and
# nanoseconds on a CPU (finer than the clock ticks of /proc/PID/stat).
threads() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" -v name="$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
            -v ns="$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)" \
            '/ctxt_switches/ { n += $2 } /^voluntary_ctxt_switches/ { v = $2 }
             END { if (ns != "") print tid, name, n, ns, v }' "$task/status" 2>/dev/null
    done
}

# Wake-ups (context switches) and CPU of all the threads of process $1 over $2 seconds, printed
# after the label $3; with a fourth argument, those of each thread as well. A thread that starts
# meanwhile counts from zero; one that ends meanwhile is not counted (settle long enough for Qt's
# pooled threads to have ended).
measure() {
    local pid=$1 seconds=$2 label=$3 each=${4:-} before
    before=$(threads "$pid")
    sleep "$seconds"
    threads "$pid" | awk -v t="$seconds" -v l="$label" -v each="$each" -v before="$before" 'BEGIN {
        n = split(before, lines, "\n")
        for (i = 1; i <= n; ++i) { split(lines[i], f, " "); s0[f[1]] = f[3]; c0[f[1]] = f[4]; v0[f[1]] = f[5] }
    } {
        ds = $3 - s0[$1]; dc = $4 - c0[$1]; dv = $5 - v0[$1]; s += ds; c += dc; v += dv
        line[NR] = sprintf("  thread %-8s %-16s %8.3f wake-ups/s (%.3f voluntary), %.5f %% of a core", $1, $2,
            ds / t, dv / t, 100 * dc / 1e9 / t)
    } END {
        printf "%s, %d s: %.3f wake-ups/s (%.3f voluntary), %.5f %% of a core (%.1f ms)\n", l, t, s / t, v / t,
            100 * c / 1e9 / t, c / 1e6
        if (each != "") for (i = 1; i <= NR; ++i) print line[i]
    }'
}
