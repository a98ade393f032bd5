#!/bin/bash
# The Debian package holds the installed layout under /usr and depends on the libraries the
# program loads (Qt 6, SQLCipher), on what plays its sounds and on a font that draws its texts.
#   package_deb.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

arch=$(dpkg --print-architecture)
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
deb=$work/velmora_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work")"

expected=(
    usr/bin/velmora
    usr/share/velmora/Pro_mdbs/TavorinMDB.BAK
    usr/share/velmora/Sound/报警声.WAV
    usr/share/velmora/Sound/无声音.WAV
    usr/share/velmora/Sound/小鸟声.WAV
    usr/share/velmora/Sound/音铃声.WAV
    usr/share/velmora/holidays/2024.json
    usr/share/velmora/holidays/2025.json
    usr/share/velmora/holidays/2026.json
    "usr/share/applications/$id.desktop"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/metainfo/$id.metainfo.xml"
)
listing=$(dpkg-deb -c "$deb")
# Regular files only (the listing's lines start with the mode, "-" for a file).
actual=$(awk '$1 ~ /^-/ { sub(/^[^.]*\.\//, ""); print }' <<<"$listing" | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$actual" = "$wanted" ] || fail "packaged files differ:$(diff <(echo "$wanted") <(echo "$actual"))"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/velmora$' <<<"$listing" || fail "usr/bin/velmora is not root's executable"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libqt6network6 libqt6dbus6 libqt6svg6 \
    libsqlcipher0 libqt6keychain1 gstreamer1.0-plugins-good; do
    # A name in the list, alone or with a version: "libqt6core6 (>= 6.4)" or "libsqlcipher0,".
    echo ", $depends," | grep -Eq "[ ,]$lib( \(|,)" || fail "Depends does not name $lib: $depends"
done
# Without a font that has Chinese characters every text is drawn as boxes: one of three will do.
echo ", $depends," | grep -Fq ", fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei," \
    || fail "Depends does not name a CJK font with its alternatives: $depends"
# QtKeychain loads libsecret at run time; without it the sync password has nowhere to go.
echo ", $(field Recommends)," | grep -Eq "[ ,]libsecret-1-0," || fail "Recommends does not name libsecret-1-0"
echo "package $(basename "$deb"): files and Depends ok"
