#!/usr/bin/env bash
# Velmora's one entry point for people and CI on Debian 12:
#   ./dev.sh run [args]   install what is missing, build, start the program
#   ./dev.sh test         install what is missing, build, run every test headless
#   ./dev.sh test-asan    the same under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   ./dev.sh fuzz [SECS [TARGET...]]  build the libFuzzer targets with clang in build-fuzz/ and run
#                         each (or the ones named) for SECS seconds (default 60); the runs per
#                         target are listed at the end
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
    libbenchmark-dev strace
    clang-format clang-14 libclang-rt-14-dev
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

# A private sound server with a null output: the sound tests really play, silently, and never
# reach the desktop's speakers. Without it they skip themselves. Sets audio_dir.
start_audio() {
    audio_dir=$(mktemp -d)
    trap 'XDG_RUNTIME_DIR=$audio_dir pulseaudio -k >/dev/null 2>&1; rm -rf "$audio_dir"' EXIT
    XDG_RUNTIME_DIR=$audio_dir pulseaudio -D -n --exit-idle-time=-1 --load=module-null-sink \
        --load=module-native-protocol-unix >/dev/null 2>&1 || true
}

# Any report stops the process, so it fails its test. Leaks inside the system libraries that
# Qt loads (PulseAudio, the Wayland client) are suppressed by cmake/lsan.supp; the project's own
# code has no suppression. Child processes (the program a test starts) inherit the settings.
# No strict_string_checks: libxkbcommon's strndup of a counted, unterminated name is valid C,
# and that option reports it as an overflow in every test on X11.
sanitizer_environment() {
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp:print_suppressions=0
}

# The fuzz targets, built with clang with ASan and UBSan (see fuzz/CMakeLists.txt).
FUZZ_TARGETS=(icalimport multistatus holidayfile settingsfile versionfile)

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
    start_audio
    cd build
    XDG_RUNTIME_DIR=$audio_dir QT_QPA_PLATFORM=offscreen VELMORA_POWER_ACTION=dry-run \
        ctest --output-on-failure -j"$(nproc)"
    ;;
test-asan)
    install_missing
    # gcc's sanitizers over the program, its libraries and every test; the fuzz seeds run too.
    # `format` checks no code that runs, and the package tests check the release layout (an
    # instrumented program depends on the sanitizer libraries, which a package must not).
    build build-asan -DVELMORA_SANITIZE=ON
    start_audio
    sanitizer_environment
    cd build-asan
    XDG_RUNTIME_DIR=$audio_dir QT_QPA_PLATFORM=offscreen VELMORA_POWER_ACTION=dry-run \
        ctest --output-on-failure -j"$(nproc)" -E '^(format|package_deb)$'
    ;;
fuzz)
    install_missing
    seconds=${2:-60}
    targets=("${FUZZ_TARGETS[@]}")
    [ $# -le 2 ] || targets=("${@:3}")
    [ -f build-fuzz/CMakeCache.txt ] || CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF
    cmake --build build-fuzz -j"$(nproc)" --target fuzzers
    sanitizer_environment
    # What the fuzzer adds goes to build-fuzz/corpus/; the seeds in fuzz/corpus/ stay as written.
    # A finding is written to build-fuzz/findings/ and stops the run with a failure; add the
    # input to fuzz/corpus/<target>/ once it is fixed, so that the tests keep it found.
    mkdir -p build-fuzz/findings
    report=()
    failed=()
    for t in "${targets[@]}"; do
        mkdir -p "build-fuzz/corpus/$t"
        log=build-fuzz/findings/$t.log
        echo "fuzz_$t: $seconds s"
        if build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
            "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
            :
        else
            failed+=("$t")
            grep -E '^(==[0-9]+==ERROR|fuzz:|SUMMARY)' "$log" >&2 || true
        fi
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        report+=("fuzz_$t: ${runs:-?} runs in $seconds s")
    done
    printf '%s\n' "${report[@]}"
    if [ ${#failed[@]} -ne 0 ]; then
        echo "Findings in: ${failed[*]} (build-fuzz/findings/)" >&2
        exit 1
    fi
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
    echo "usage: $0 run [args] | test | test-asan | fuzz [seconds [target...]] | bench | package" >&2
    exit 2
    ;;
esac
