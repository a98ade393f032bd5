#!/usr/bin/env bash
# Velmora's one entry point for people and CI on Debian 12:
#   ./dev.sh run [args]   install what is missing, build, start the program
#   ./dev.sh test         install what is missing, build, run every test headless
#   ./dev.sh bench        build and run the benchmarks (not part of the tests)
#   ./dev.sh package      build a Release tree in build/ and make build/velmora_<version>_<arch>.deb
# Every step is skipped when there is nothing to do, so repeated calls are fast.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins libxcb1-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libsqlcipher-dev libical-dev python3-icalendar radicale
    qtkeychain-qt6-dev libsecret-1-0 gnome-keyring
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good pulseaudio pulseaudio-utils
    python3-dbusmock python3-lunardate
    fonts-wqy-microhei tzdata
    libbenchmark-dev
    clang-format
    xvfb xauth imagemagick
    openbox xdotool x11-utils wmctrl dbus-daemon at-spi2-core python3-pyatspi
    weston qt6-wayland
    desktop-file-utils appstream dpkg-dev
)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

build() {
    local dir=$1
    shift
    [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j"$(nproc)"
}

case "${1:-}" in
run)
    install_missing
    build build
    shift
    exec ./build/velmora "$@"
    ;;
test)
    install_missing
    # The benchmarks are built too (not run), so that a change that breaks one shows here.
    build build -DVELMORA_BUILD_BENCH=ON
    # A private sound server with a null output: the sound tests really play, silently, and
    # never reach the desktop's speakers. Without it they skip themselves.
    audio_dir=$(mktemp -d)
    trap 'XDG_RUNTIME_DIR=$audio_dir pulseaudio -k >/dev/null 2>&1; rm -rf "$audio_dir"' EXIT
    XDG_RUNTIME_DIR=$audio_dir pulseaudio -D -n --exit-idle-time=-1 --load=module-null-sink \
        --load=module-native-protocol-unix >/dev/null 2>&1 || true
    cd build
    XDG_RUNTIME_DIR=$audio_dir QT_QPA_PLATFORM=offscreen VELMORA_POWER_ACTION=dry-run \
        ctest --output-on-failure -j"$(nproc)"
    ;;
package)
    install_missing
    # The package is built optimised; the tests keep working on the same tree.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j"$(nproc)"
    (cd build && cpack -G DEB)
    ls build/velmora_*.deb
    ;;
bench)
    install_missing
    build build-bench -DVELMORA_BUILD_BENCH=ON -DVELMORA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    # Every benchmark runs, even after one fails; the exit status says whether any did. The
    # folder also holds CMake's bench_*_autogen directories, which are no benchmarks.
    failed=()
    for b in build-bench/bench/bench_*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        "$b" || failed+=("$(basename "$b")")
    done
    if [ ${#failed[@]} -ne 0 ]; then
        echo "Failed: ${failed[*]}" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 run [args] | test | bench | package" >&2
    exit 2
    ;;
esac
