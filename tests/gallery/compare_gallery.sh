#!/usr/bin/env bash
# Every window as the gallery renders it now, in Chinese and in English, against the pictures in
# docs/gallery, pixel for pixel: a window that moved, grew, lost a control or changed a colour
# fails here with its picture's name. After a change meant to show, render the gallery again into
# docs/gallery (see docs/STYLE.md) and commit the pictures with it.
#   compare_gallery.sh GALLERY_PROGRAM REFERENCE_DIR
set -euo pipefail
gallery=$1
reference=$2
for tool in xvfb-run xauth compare; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
for lang in zh en; do
    mkdir -p "$out/$lang"
    # On a private X server, as the pictures were made: the offscreen platform draws text otherwise.
    if ! VELMORA_LANG=$lang QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
        "$gallery" "$out/$lang" >"$out/$lang.log" 2>&1; then
        echo "the gallery did not finish in $lang:"
        cat "$out/$lang.log"
        failed=1
        continue
    fi
    for want in "$reference/$lang"/*.png; do
        name=$lang/$(basename "$want")
        if [ ! -f "$out/$name" ]; then
            echo "$name: not rendered"
            failed=1
            continue
        fi
        differing=$(compare -metric AE "$want" "$out/$name" null: 2>&1) || true
        if [ "$differing" != 0 ]; then
            echo "$name: $differing pixels differ"
            failed=1
        fi
    done
    for got in "$out/$lang"/*.png; do
        [ -f "$reference/$lang/$(basename "$got")" ] || { echo "$lang/$(basename "$got"): no picture in $reference"; failed=1; }
    done
done
exit $failed
