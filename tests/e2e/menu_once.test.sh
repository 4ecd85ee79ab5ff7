#!/usr/bin/env bash
# A character typed once opens the menu once: typed while a resumed puzzle's pieces fly in, or in
# play, one click on resume goes back to play. Over that unfinished puzzle, Enter at create's
# question and at open's (asked once the chosen file is read) keeps the board as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/config_lib.sh"
trap 'status=$?; [ -n "${GAME_PID:-}" ] && kill -CONT "$GAME_PID" 2>/dev/null; finish "$status"' EXIT
s=$(mktemp --suffix=.png)
# Where no restored piece lies, the menu's glass table is brighter than the bare backdrop (44).
menu() { grab png >"$s" && test "$(convert "$s" -crop 150x150+950+650 -colorspace gray -format '%[fx:int(255*mean)]' info:)" -gt 52; }
play() { ! menu; }
# One click on resume; whatever it brings (play, or the menu again) is waited for until it rests.
resume() { settle xdotool mousemove --window "$GAME_WINDOW" 264 700 sleep 0.4 mousedown 1 sleep 0.2 mouseup 1 || true; }
# Main bar entry $1 of the 1200 x 900 window.
entry() { xdotool mousemove --window "$GAME_WINDOW" $((264 + 84 * $1)) 700 sleep 0.4 mousedown 1 sleep 0.2 mouseup 1; }
# The chooser titled $1 answered with the name $2, typed key by key.
choose() {
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
    [ -n "$id" ] && xdotool type --delay 60 "$2" && sleep 0.3 && xdotool key Return && wait_until 30 window_gone "$id"
}

# Starts the game on the saved puzzle with the left button held, which ends the intro at once,
# and holds the game still on a frame of the fly-in; then types one key, which the game reads in
# flight however slow the machine. True once that key has opened the menu.
key_in_flight() {
    write_config "$home/.PlarnPuzzle.ini"
    KEEP_INTRO=1 start_game "$home"
    xdotool mousemove --window "$GAME_WINDOW" 1197 897 mousedown 1
    # In the 1200 x 900 window, piece (0, 0) home covers (100, 100) with the bright rose (red plus
    # green over 200), and the last to fly, (1, 1), shows the picture at (600, 450); in flight, at
    # least 5 per mille of the window is the leaves' green (over red by 8, over blue by 38), which
    # neither the backdrop nor the intro shows.
    "$(dirname "$PLARN_BINARY")/hold_in_flight" "$GAME_PID" "$GAME_WINDOW" 120 first=100,100,200 last=600,450 \
        green=8,38,5 || return 1
    xdotool type m; xdotool mouseup 1
    kill -CONT "$GAME_PID"
    wait_until 60 menu
}

start_x 1280x1024
home=$(mktemp -d)
check "a key typed during the fly-in opens the menu" key_in_flight
[ "$failures" = 0 ] || exit 0  # no game left to play on
resume; check "one click on resume goes back to play" play
xdotool type m; check "a key typed in play opens the menu" wait_until 30 menu
resume; check "and one click on resume goes back to play again" play

settle xdotool type m
entry 3; check "the puzzle is saved" choose Save board
wait_until 30 test -f "$home/board.png" || true
resume
# Piece (0, 1) dragged from (200, 700), where it lies alone, to (500, 760).
xdotool mousemove --window "$GAME_WINDOW" 200 700 sleep 0.3 mousedown 1 sleep 0.1 \
    mousemove --window "$GAME_WINDOW" 350 730 sleep 0.1 mousemove --window "$GAME_WINDOW" 500 760 sleep 0.2 mouseup 1
xdotool mousemove --window "$GAME_WINDOW" 1197 897; wait_until 30 at_rest || true
moved=$(window_hash)
settle xdotool type m
entry 1; check "create asks over the unfinished puzzle; Enter answers" answer_box Question Return
entry 2; choose Open board.png || true
check "so does opening a puzzle file; Enter answers" answer_box Question Return
resume; xdotool mousemove --window "$GAME_WINDOW" 1197 897; wait_until 30 at_rest || true
check "and the board is as it was" test "$(window_hash)" = "$moved"
rm -f "$s"; rm -rf "$home"
