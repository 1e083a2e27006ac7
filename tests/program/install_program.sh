#!/usr/bin/env bash
# The installed game: cmake --install into a scratch prefix puts the program, the data set,
# the desktop entry, the icons, the AppStream file and the manual page in their places, and
# the desktop tools accept them; the installed program, started from an unrelated folder
# with the prefix read-only, finds its data, shows the menu and plays level 1, keeping its
# preferences in the XDG folder and writing nothing under the prefix.
set -u
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session install
write_prefs
prefix="$work/prefix"
trap 'chmod -R u+w "$prefix" 2>/dev/null; end_session' EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; exit 1; }
id=org.brelix.Brelix
for file in bin/brelix bin/brelix-check share/brelix/data/menu.txt share/brelix/data/level3.txt \
  share/brelix/data/font/DejaVu.license \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/brelix.6 \
  share/man/man6/brelix-check.6 share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/brelix" ] || fail "bin/brelix not executable"
[ -x "$prefix/bin/brelix-check" ] || fail "bin/brelix-check not executable"
[ -e "$prefix/share/brelix/data/.generated" ] && fail "the build's stamp file installed"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry refused"
grep -qxF "Categories=Game;ActionGame;" "$prefix/share/applications/$id.desktop" || fail "desktop entry categories"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "AppStream file refused"; }
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Its screenshots are the README's pictures, of the size it gives.
shots=$(sed -n 's|.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\.png\)</image>|\3:\1x\2|p' "$prefix/share/metainfo/$id.metainfo.xml")
[ -n "$shots" ] || fail "AppStream file without screenshots of a given size"
for shot in $shots; do
  name=${shot%%:*}
  [ -s "$source_dir/docs/screenshots/$name" ] || { fail "no docs/screenshots/$name"; continue; }
  [ "$(/usr/bin/identify -format '%wx%h' "$source_dir/docs/screenshots/$name")" = "${shot#*:}" ] ||
    fail "docs/screenshots/$name is not ${shot#*:}"
  grep -qF "(docs/screenshots/$name)" "$source_dir/README.md" || fail "README does not show $name"
done

# Each manual page renders and explains every option its program lists.
for program in brelix brelix-check; do
  MANWIDTH=80 man -l "$prefix/share/man/man6/$program.6" >"$work/man.txt" 2>"$work/man.err" ||
    fail "man -l $program.6 failed: $(cat "$work/man.err")"
  grep -q "^NAME" "$work/man.txt" || fail "$program.6 without NAME"
  [ -s "$work/man.err" ] && fail "man -l $program.6 warned: $(cat "$work/man.err")"
  options=$("$prefix/bin/$program" --help | grep -oE -- '(^  |\[)--[a-z-]+' | tr -d '[ ')
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options; do
    grep -qE "^ +$option" "$work/man.txt" || fail "$program.6 lacks $option"
  done
  grep -qF "brelix $("$prefix/bin/brelix" --version | cut -d' ' -f2)" "$work/man.txt" || fail "$program.6 of another version"
done

# Each pixel icon at its folder's size, with see-through corners round an opaque middle;
# the SVG is well-formed.
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ "$(/usr/bin/identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] || { fail "no $size x $size icon"; continue; }
  last=$((size - 1)) middle=$((size / 2))
  [ "$(/usr/bin/convert "$icon" -alpha extract -format "%[fx:p{0,0}] %[fx:p{$last,$last}] %[fx:p{$middle,$middle}]" info:)" = "0 0 1" ] ||
    fail "$size px icon: corners not see-through or middle not opaque"
done
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "SVG icon not well-formed"

# Played from elsewhere, the prefix read-only.
chmod -R a-w "$prefix"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
touch "$work/before"
brelix="$prefix/bin/brelix"
start_game installed || exit 1
wait_for "^Data folder: $prefix/share/brelix/data\$" 1 20 || fail "installed data set not found"
wait_for '^"[0-9]' 1 30 || fail "the menu did not come up"
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || fail "Play did not start level 1"
# Level 1 is drawn: a frame with the sky box and the terrain, nothing left black.
drawn=0
for _ in $(seq 1 40); do
  shot "$work/level1.png"
  black=$(black_share "$work/level1.png" 2>/dev/null)
  awk -v b="${black:-1}" 'BEGIN { exit !(b < 0.005) }' && { drawn=1; break; }
  sleep 0.25
done
[ "$drawn" -eq 1 ] || fail "level 1 not drawn (black share $black)"
# The installed icon is found from the installed data set.
case $(xprop -id "$game_window" _NET_WM_ICON 2>/dev/null | head -n 1) in
*"Icon (48 x 48)"*) ;;
*) fail "the installed game's window shows no icon" ;;
esac
# A quit request in a level ends the game at once, not only the level.
kill -TERM "$game_pid"
wait_exit 15 || fail "exit status $game_status"
[ "$(count_lines '^Loading level data/level1.txt$')" -eq 1 ] || fail "the quit request went back to the menu first"
show_output installed

[ -f "$prefs" ] || fail "no preferences in $prefs"
written=$(find "$prefix" "$work/elsewhere" -newer "$work/before" 2>/dev/null)
[ -z "$written" ] || fail "written by the game: $written"
exit $failed
