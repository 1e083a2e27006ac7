#!/usr/bin/env bash
# The Debian packages as a distribution ships them: built from the source tree by
# tools/package/build-debs.sh (which fails on any lintian error or warning), unpacked into a
# scratch root without root rights. Their files lie where Debian puts a game's and nowhere
# else; the licences of COPYING, debian/copyright and the AppStream file agree; the desktop
# tools accept the metadata; the game started by the desktop entry's command from an
# unrelated folder finds the installed data, shows the menu and plays level 1 in a window of
# the entry's StartupWMClass; the installed brelix-check finds the installed levels clean.
set -u
build=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session package
write_prefs
id=org.brelix.Brelix

give_up() {
  fail "$*"
  exit 1
}

DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=2} "$source_dir/tools/package/build-debs.sh" "$work/debs" \
  >"$work/debs.out" 2>&1 || { cat "$work/debs.out"; give_up "the packages did not build or lintian refused them"; }
game_deb=$(sed -n '/brelix_.*\.deb$/p' "$work/debs.out" | tail -n 1)
data_deb=$(sed -n '/brelix-data_.*_all\.deb$/p' "$work/debs.out" | tail -n 1)
[ -f "$game_deb" ] && [ -f "$data_deb" ] || give_up "build-debs.sh did not name both packages: $(cat "$work/debs.out")"

# The version of the packages is the game's.
version=$(sed -n 's/.*kGameVersion\[\] = "\([0-9.]*\)".*/\1/p' "$source_dir/core/GameVersion.h")
for deb in "$game_deb" "$data_deb"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb") is not version $version"
done
[ "$(dpkg-deb -f "$data_deb" Architecture)" = "all" ] || fail "brelix-data is not Architecture: all"
depends=$(dpkg-deb -f "$game_deb" Depends)
for needed in "brelix-data (= $version)" libsdl1.2debian libsdl-mixer1.2 libsdl-image1.2 libglu1 libpng16-16; do
  case $depends in *"$needed"*) ;; *) fail "brelix does not depend on $needed: $depends" ;; esac
done

# Each package's files, and only those, in their places: the program and its tools in
# /usr/games, the data set in /usr/share/games/brelix; nothing in /usr/bin or /usr/local.
dpkg-deb --fsys-tarfile "$game_deb" | tar -t | sed 's|^\./|/|; s|/$||' | sort >"$work/game.files"
dpkg-deb --fsys-tarfile "$data_deb" | tar -t | sed 's|^\./|/|; s|/$||' | sort >"$work/data.files"
for file in /usr/games/brelix /usr/games/brelix-check /usr/share/applications/$id.desktop \
  /usr/share/metainfo/$id.metainfo.xml /usr/share/man/man6/brelix.6.gz /usr/share/man/man6/brelix-check.6.gz \
  /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/128x128/apps/$id.png \
  /usr/share/icons/hicolor/256x256/apps/$id.png /usr/share/icons/hicolor/scalable/apps/$id.svg \
  /usr/share/doc/brelix/copyright /usr/share/doc/brelix/changelog.gz; do
  grep -qxF "$file" "$work/game.files" || fail "brelix lacks $file"
done
for file in /usr/share/games/brelix/data/menu.txt /usr/share/games/brelix/data/level1.txt \
  /usr/share/games/brelix/data/font/DejaVu.license /usr/share/doc/brelix-data/copyright; do
  grep -qxF "$file" "$work/data.files" || fail "brelix-data lacks $file"
done
stray=$(grep -vE '^(/|/usr|/usr/games(/brelix|/brelix-check)?|/usr/share|/usr/share/(applications|metainfo|man|icons|doc)(/.*)?)$' "$work/game.files")
[ -z "$stray" ] && stray=$(grep -vE '^(/|/usr|/usr/share|/usr/share/games|/usr/share/games/brelix(/.*)?|/usr/share/doc(/brelix-data(/.*)?)?)$' "$work/data.files")
[ -z "$stray" ] || fail "files out of place: $stray"
grep -E '^/usr/(bin|local)(/|$)' "$work/game.files" "$work/data.files" && fail "something under /usr/bin or /usr/local"
grep -q '/data/\.generated$' "$work/data.files" && fail "the build's stamp file packaged"

root="$work/root"
for deb in "$game_deb" "$data_deb"; do
  dpkg-deb -x "$deb" "$root" || give_up "dpkg-deb -x $(basename "$deb") failed"
done
# Stripped programs; their symbols went into the detached debug package.
for program in brelix brelix-check; do
  info=$(file -b "$root/usr/games/$program")
  case $info in *", stripped"*) ;; *) fail "$program not stripped: $info" ;; esac
done
ls "$(dirname "$game_deb")"/brelix-dbgsym_*.deb >/dev/null 2>&1 || fail "no brelix-dbgsym package"

# One licence said three ways: COPYING is the GPL version 3; debian/copyright puts the tree
# under GPL-3+ and the font under the Bitstream Vera licence; the AppStream file names both.
head -n 2 "$source_dir/COPYING" | grep -q "GNU GENERAL PUBLIC LICENSE" && grep -q "Version 3, 29 June 2007" "$source_dir/COPYING" ||
  fail "COPYING is not the GPL version 3"
[ ! -f /usr/share/common-licenses/GPL-3 ] || cmp -s "$source_dir/COPYING" /usr/share/common-licenses/GPL-3 ||
  fail "COPYING differs from the GPL-3 text"
copyright="$root/usr/share/doc/brelix/copyright"
cmp -s "$copyright" "$root/usr/share/doc/brelix-data/copyright" || fail "the two packages' copyright files differ"
[ "$(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$copyright")" = "GPL-3+" ] || fail "debian/copyright: Files: * is not GPL-3+"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
project_license=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo")
declare -A spdx=([GPL-3+]=GPL-3.0-or-later [bitstream-vera]=Bitstream-Vera)
named=$(sed -n 's/^License: //p' "$copyright" | sed 's/ and /\n/g' | sort -u)
for licence in $named; do
  [ -n "${spdx[$licence]:-}" ] || { fail "debian/copyright names $licence, unknown to this test"; continue; }
  grep -qw -- "${spdx[$licence]}" <<<"$project_license" || fail "the AppStream licence \"$project_license\" lacks ${spdx[$licence]}"
done
for term in $(sed 's/ AND /\n/g; s/ OR /\n/g' <<<"$project_license"); do
  found=0
  for licence in $named; do [ "${spdx[$licence]:-}" = "$term" ] && found=1; done
  [ "$found" -eq 1 ] || fail "the AppStream licence names $term, which debian/copyright does not"
done
grep -qF "Bitstream Vera" "$root/usr/share/games/brelix/data/font/DejaVu.license" || fail "the font's licence note lacks the Bitstream Vera licence"

# The metadata as software centres and menus read it: no warning, the newest release is
# this version, the launcher's class is the window's.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "AppStream file refused"
grep -E '^[EW]:' "$work/appstream.log" && fail "AppStream warnings: $(cat "$work/appstream.log")"
grep -oE '<release version="[^"]*"' "$metainfo" | head -n 1 | grep -qF "\"$version\"" || fail "the newest AppStream release is not $version"
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry refused"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
command=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$wm_class" ] && [ -n "$command" ] || fail "desktop entry without StartupWMClass or Exec"

# The installed checker on the installed data set.
"$root/usr/games/brelix-check" "$root"/usr/share/games/brelix/data/*.txt >"$work/check.out" 2>&1 ||
  fail "brelix-check refused the installed data: $(cat "$work/check.out")"
[ "$(grep -c ': ok$' "$work/check.out")" -eq "$(ls "$root"/usr/share/games/brelix/data/*.txt | wc -l)" ] ||
  fail "brelix-check did not find every level and menu file ok: $(cat "$work/check.out")"

# The entry's command from the PATH the package gives, in an unrelated folder.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
brelix=$(PATH="$root/usr/games:$PATH" command -v "${command%% *}")
[ "$brelix" = "$root/usr/games/brelix" ] || give_up "the entry's command $command is not the installed game ($brelix)"
start_game packaged || give_up "the installed game did not open its window"
wait_for "^Data folder: $root/usr/share/games/brelix/data\$" 1 20 || fail "installed data set not found"
wait_for '^"[0-9]' 1 30 || fail "the menu did not come up"
class=$(xprop -id "$game_window" WM_CLASS 2>/dev/null)
[ "$class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] || fail "window class $class, the entry says $wm_class"
case $(xprop -id "$game_window" _NET_WM_ICON 2>/dev/null | head -n 1) in
*"Icon (48 x 48)"*) ;;
*) fail "the packaged game's window shows no icon" ;;
esac
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || fail "Play did not start level 1"
level_running || fail "level 1 does not take events"
kill -TERM "$game_pid"
wait_exit 15 || fail "exit status $game_status"
[ "$failed" -eq 0 ] || show_output packaged
exit $failed
