#!/bin/bash
# `cmake --install` lays out the installed program, its desktop files pass the freedesktop
# validators, and the installed program keeps its data in the user's data folder.
#   install_layout.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/velmora
    share/velmora/Pro_mdbs/TavorinMDB.BAK
    share/velmora/Sound/报警声.WAV
    share/velmora/Sound/无声音.WAV
    share/velmora/Sound/小鸟声.WAV
    share/velmora/Sound/音铃声.WAV
    share/velmora/holidays/2024.json
    share/velmora/holidays/2025.json
    share/velmora/holidays/2026.json
    "share/applications/$id.desktop"
    "share/icons/hicolor/scalable/apps/$id.svg"
    "share/metainfo/$id.metainfo.xml"
)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$actual" = "$wanted" ] || fail "installed files differ from the layout:$(diff <(echo "$wanted") <(echo "$actual"))"
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (appstream)"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "the AppStream file does not validate"
entry=$prefix/share/applications/$id.desktop
grep -qx 'Exec=velmora' "$entry" || fail "the menu entry does not run velmora from PATH"
grep -qx "Icon=$id" "$entry" || fail "the menu entry does not name the installed icon"
grep -q '^Name\[zh_CN\]=' "$entry" && grep -q '^Comment\[zh_CN\]=' "$entry" || fail "no Chinese name or comment"
grep -q '<release version="1.02"' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no release 1.02"

# A first start of the installed program, hidden as at login: its bin/ can be written here (the
# test may run as root), yet it is installed, so the data goes to the user's data folder. It asks
# whether to start with the desktop, which nobody answers here; the session then ends (SIGTERM), which
# ends the program as its Exit does: status 0, and nothing switched on that nobody chose.
home=$work/home
mkdir -p "$home"
env -u VELMORA_HOME HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$prefix/bin/velmora" /a &
pid=$!
data=$home/data/velmora
for _ in $(seq 200); do
    compgen -G "$work/velmora-*" >/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the installed program ended at its first start"
    sleep 0.1
done
compgen -G "$work/velmora-*" >/dev/null || fail "the first start never listened for later launches"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "SIGTERM did not end the program cleanly (status $status)"
! compgen -G "$work/velmora-*" >/dev/null || fail "the instance socket was left behind"
[ ! -e "$home/config/autostart/velmora.desktop" ] || fail "autostart was switched on without an answer"

[ -f "$data/Pro_mdbs/TavorinMDB.BAK" ] || fail "the empty store was not copied into $data"
cmp -s "$data/Pro_mdbs/TavorinMDB.BAK" "$prefix/share/velmora/Pro_mdbs/TavorinMDB.BAK" || fail "the copied empty store differs"
[ -f "$data/Pro_mdbs/TavorinMDB.mdb" ] || fail "no database in $data"
[ ! -e "$prefix/bin/Pro_mdbs" ] && [ ! -e "$prefix/share/velmora/Pro_mdbs/TavorinMDB.mdb" ] \
    || fail "the installed program wrote beside itself"

# Without a display: --help and --version print, exit 0 and make nothing.
for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home/none" "$prefix/bin/velmora" "$option") \
        || fail "velmora $option failed without a display"
    [ -n "$out" ] || fail "velmora $option printed nothing"
done
[ ! -e "$home/none" ] || fail "--help or --version made a folder"
echo "installed layout, desktop files, first start and its end: ok"
