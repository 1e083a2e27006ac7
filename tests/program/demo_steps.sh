# Steps of play shared by the demo recording scripts, sourced after game_session.sh.

# press KEY SECONDS: the key held that long (a player's hold).
press() {
  key_down "$1"
  hold_on "$2"
  key_up "$1"
}

# play_level1: Play from the menu (the first key ends the intro), then Escape held until
# the fly-by is over, and the landing waited for.
play_level1() {
  keys x Return
  wait_for "^Playing data/level1.txt$" 1 20 || { fail "Play did not start level 1"; return 1; }
  level_running || { fail "level 1 takes no events"; return 1; }
  key_down Escape
  wait_last '^(Playing .*|Fly-by over)$' "Fly-by over" 30 || fail "Escape held did not end the fly-by"
  key_up Escape
  wait_last '^(Playing .*|Landed)$' "Landed" 60 || fail "no landing"
}

# quit_game: the menu's Quit item.
quit_game() {
  point_at_item 2
  keys Return
  wait_exit 20 || fail "the game did not end through the menu's Quit (status $game_status)"
}
