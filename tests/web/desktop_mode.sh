# Sourced after game_session.sh by the scripts that set the desktop game's window to a size
# of the browser's canvas.

# desktop_mode_index WIDTHxHEIGHT: the resolution preference of that size, an index into the
# mode list the game prints (smallest first), found by a short run of the game.
desktop_mode_index() {
  local size=$1 index
  write_prefs
  start_game modes -- --window || return 1
  if ! wait_for '^"[0-9]+ x [0-9]+"' 1 30; then
    stop_game
    echo "no mode list" >&2
    return 1
  fi
  index=$(grep -m1 -E '^"[0-9]+ x [0-9]+"' "$game_out" | tr ',' '\n' |
    grep -nxF "\"${size%x*} x ${size#*x}\"" | cut -d: -f1)
  stop_game
  [ -n "$index" ] || { echo "no mode of $size" >&2; return 1; }
  echo $((index - 1))
}
