#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# package.sh BUILD_DIR SOURCE_DIR VERSION APP_ID MEDIA_DIR
#
# Builds the Debian package with CPack into a temporary folder and checks it
# without installing it:
# - its files (dpkg-deb -c): exactly the programs, manual pages, help book,
#   desktop entry, icons, metainfo, MIME package, bash completion, copyright
#   and changelog, under /usr, owned by root, with the usual modes;
# - its control fields (dpkg-deb -f), the library dependencies included;
# - lintian finds no error;
# - its programs, unpacked, answer --help and --version without a display,
#   with the one version the package, the manual page, the changelog, the
#   metainfo and the about box also carry;
# - quorvane-cli's manual page has its sections, and its bash completion,
#   as packaged, completes the packaged program's commands and options.
# Then installs the build into a DESTDIR tree and validates its desktop
# entry (desktop-file-validate) and metainfo (appstreamcli validate), and
# tries the MIME package and the desktop entry in a private XDG data folder:
# E-AC3 files are audio/eac3 by name and by content, AC3 files stay
# audio/ac3, and Quorvane is the application for both.
set -euo pipefail
build=$1 source=$2 version=$3 id=$4 media=$5

for tool in cpack dpkg dpkg-deb lintian readelf desktop-file-validate appstreamcli \
    update-mime-database update-desktop-database xdg-mime mimetype; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps test installs it)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# run LOG COMMAND...: runs the command with its output in LOG, shown when
# it fails.
run() {
    local log=$work/$1
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "FAIL: $* failed" >&2
        exit 1
    fi
}

# --- The package -----------------------------------------------------------
run cpack.log cpack --config "$build/CPackConfig.cmake" -B "$work/pkg"
arch=$(dpkg --print-architecture)
deb=$work/pkg/quorvane_${version}_${arch}.deb
[ -f "$deb" ] || {
    echo "FAIL: no $(basename "$deb") in $(ls "$work/pkg")" >&2
    exit 1
}

# Control fields: NAME PATTERN (a shell pattern the whole value matches).
while read -r name pattern; do
    # shellcheck disable=SC2053
    [[ $(dpkg-deb -f "$deb" "$name") == $pattern ]] ||
        fail "control field $name is '$(dpkg-deb -f "$deb" "$name")', not $pattern"
done <<FIELDS
Package quorvane
Version $version
Architecture $arch
Section sound
Priority optional
Maintainer ?*<?*@?*>
Homepage https://?*
Depends *libc6*
Depends *libstdc++6*
Depends *libwxgtk3.2-*
Depends *libgtk-3-0*
Depends *libgstreamer1.0-0*
Recommends *gstreamer1.0-libav*
FIELDS
# The description: a synopsis, then an extended description, each of its
# lines indented.
dpkg-deb -f "$deb" Description >"$work/description"
[ "$(head -n 1 "$work/description" | wc -c)" -gt 20 ] || fail "the description has no synopsis"
[ "$(wc -l <"$work/description")" -ge 3 ] || fail "the description has no extended description"
! tail -n +2 "$work/description" | grep -qv '^ ' || fail "an extended description line is not indented"

# The files: every regular file expected and nothing else, all under /usr.
dpkg-deb -c "$deb" >"$work/contents"
help_files=$(cd "$source/res/help" && ls)
{
    printf '%s\n' usr/bin/Quorvane usr/bin/quorvane-cli \
        usr/share/man/man1/Quorvane.1.gz usr/share/man/man1/quorvane-cli.1.gz \
        "usr/share/applications/$id.desktop" \
        "usr/share/icons/hicolor/128x128/apps/$id.png" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
        "usr/share/metainfo/$id.metainfo.xml" "usr/share/mime/packages/$id.xml" \
        usr/share/bash-completion/completions/quorvane-cli \
        usr/share/doc/quorvane/copyright usr/share/doc/quorvane/changelog.gz \
        usr/share/quorvane/quorvane.png usr/share/quorvane/screenshots/quorvane-split.png
    for f in $help_files; do echo "usr/share/quorvane/help/$f"; done
} | sort >"$work/expected"
awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | sort >"$work/packaged"
if ! diff -u "$work/expected" "$work/packaged" >"$work/files.diff"; then
    fail "the package's files differ from those expected (- missing, + unexpected):"
    tail -n +3 "$work/files.diff" | grep '^[-+]' >&2
fi
# Modes and owners: programs 755, other files 644, folders 755, all root's.
while read -r mode owner _ _ _ path _; do
    case $mode:$path in
    -*:./usr/bin/*) want=-rwxr-xr-x ;;
    -*) want=-rw-r--r-- ;;
    d*) want=drwxr-xr-x ;;
    *) want="a regular file or folder" ;;
    esac
    [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
    case $path in ./usr/* | ./) ;; *) fail "$path is outside /usr" ;; esac
done <"$work/contents"

if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian finds errors:"
    grep -v 'running with root privileges' "$work/lintian.log" >&2
fi

# The programs as packaged: stripped, and answering without a display.
dpkg-deb -x "$deb" "$work/deb"
for program in Quorvane quorvane-cli; do
    if readelf -S "$work/deb/usr/bin/$program" | grep -q '\.debug_info'; then
        fail "$program is not stripped"
    fi
done
# Each place that states the version: the file, and its line that must
# read so.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY "$@"; }
headless "$work/deb/usr/bin/Quorvane" --help >"$work/help.txt" || fail "Quorvane --help exits with $?"
headless "$work/deb/usr/bin/Quorvane" --version >"$work/version.txt" || fail "Quorvane --version exits with $?"
headless "$work/deb/usr/bin/quorvane-cli" --version >"$work/cli-version.txt" || fail "quorvane-cli --version exits with $?"
zcat "$work/deb/usr/share/man/man1/Quorvane.1.gz" >"$work/Quorvane.1"
zcat "$work/deb/usr/share/doc/quorvane/changelog.gz" >"$work/changelog"
while read -r file line; do
    grep -qxF -- "$line" "$work/$file" || fail "$file has no line '$line'"
done <<VERSIONS
help.txt Usage: Quorvane [OPTION]... [FILE]
version.txt Quorvane $version
cli-version.txt quorvane-cli $version
changelog quorvane ($version) unstable; urgency=medium
VERSIONS
grep -q "^\.TH QUORVANE \"1\" .* \"Quorvane $version\"" "$work/Quorvane.1" ||
    fail "the manual page's title does not name Quorvane $version"
# quorvane-cli's manual page has its sections, and its bash completion,
# loaded from where the package puts it, offers the packaged program's
# commands and options.
zcat "$work/deb/usr/share/man/man1/quorvane-cli.1.gz" >"$work/quorvane-cli.1"
sh "$source/tests/cli/manual-page.sh" "$work/quorvane-cli.1" >"$work/cli-man.log" 2>&1 || {
    fail "quorvane-cli's manual page:"
    cat "$work/cli-man.log" >&2
}
bash "$source/tests/cli/completion.sh" "$work/deb/usr/bin/quorvane-cli" \
    "$work/deb/usr/share/bash-completion/completions/quorvane-cli" >"$work/completion.log" 2>&1 || {
    fail "quorvane-cli's bash completion as packaged:"
    cat "$work/completion.log" >&2
}
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$work/deb/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no release $version"
# The about box's text is a string of the program.
grep -aqF "Quorvane Version $version" "$work/deb/usr/bin/Quorvane" ||
    fail "the about box does not show version $version"

# --- The installed tree ----------------------------------------------------
root=$work/root
DESTDIR=$root run install.log cmake --install "$build" --prefix /usr
desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
[ ! -s "$work/desktop.log" ] || {
    fail "desktop-file-validate:"
    cat "$work/desktop.log" >&2
}
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
if ! appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    ! appstreamcli validate-tree --no-net "$root" >>"$work/appstream.log" 2>&1; then
    fail "appstreamcli validate:"
    cat "$work/appstream.log" >&2
fi

# The MIME package and the desktop entry in a private data folder, as the
# package would install them system-wide.
xdg=$work/xdg
mkdir -p "$xdg/mime/packages" "$xdg/applications" "$work/home" "$work/typed"
cp "$root/usr/share/mime/packages/$id.xml" "$xdg/mime/packages/"
cp "$desktop" "$xdg/applications/"
run mime.log update-mime-database "$xdg/mime"
run desktop-database.log update-desktop-database "$xdg/applications"
# The system's MIME database stays in view, for AC3's own type; the
# applications asked about are those of the private folder alone.
base_env=(env -i "PATH=$PATH" "HOME=$work/home" "XDG_CONFIG_HOME=$work/home/.config" "XDG_CONFIG_DIRS=$work/home/.config"
    "XDG_DATA_HOME=$xdg")
xdg_env=("${base_env[@]}" "XDG_DATA_DIRS=$xdg:/usr/share")
# FILE (made from a test stream) and the type it must be given.
while read -r name stream want; do
    cp "$media/$stream" "$work/typed/$name"
    got=$("${xdg_env[@]}" xdg-mime query filetype "$work/typed/$name")
    [ "$got" = "$want" ] || fail "$name ($stream) is $got, not $want"
done <<TYPES
film.ec3 tone48.ec3 audio/eac3
film.eac3 tone48.ec3 audio/eac3
film-eac3 tone48.ec3 audio/eac3
film.ac3 tone48.ac3 audio/ac3
film-ac3 tone48.ac3 audio/ac3
film-ac3-44k tone44.ac3 audio/ac3
TYPES
for type in audio/eac3 audio/ac3; do
    got=$("${base_env[@]}" "XDG_DATA_DIRS=$xdg" xdg-mime query default "$type")
    [ "$got" = "$id.desktop" ] || fail "the application for $type is '$got', not $id.desktop"
done

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures problems with the package" >&2
    exit 1
fi
echo "ok: $(basename "$deb"): $(wc -l <"$work/packaged") files, control fields, lintian, validators, MIME types"
