#!/usr/bin/env bash
# Whatever HOME holds, the game and its file chooser write in that home folder and nowhere else: a
# relative HOME is taken from the folder the game was started in; in a home whose path is longer
# than the chooser holds, the chooser gives way to a notice and the game plays on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game-drive.sh"
trap finish EXIT

start_x 1280x1024
base=$(mktemp -d)
account=$(getent passwd "$(id -u)" | cut -d: -f6)

# What was made or changed since $marker under the folder holding every home of this test, at the
# root's and the system's places for the toolkit's preferences, and in the account's home: but
# for home $1 and what it holds.
written_outside() {
    find "$base" /.fltk /etc/fltk "$account/.fltk" "$account/.PlarnPuzzle.ini" -newer "$marker" 2>/dev/null |
        grep -v -e "^$1\$" -e "^$1/" || true
}

# Closes the chooser titled $1 with Escape once it shows; true once it has gone.
close_chooser() {
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    [ -n "$id" ] || return 1
    xdotool windowfocus --sync "$id" key Escape
    wait_until 30 window_gone "$id"
}

# Starts the game in home $1 (as HOME holds it, $2 the folder it names), opens Load image from the
# menu and closes what opens with Escape, or with Return where $3 says the chooser can't open.
# Then ends the game and checks what was written, and where.
try_home() {
    local home=$1 folder=$2 refused=${3:-}
    marker=$(mktemp -p /tmp); sleep 0.01
    start_game "$home"
    find_game_window
    main_bar 4
    if [ -n "$refused" ]; then
        check "in a home of ${#folder} bytes a notice says the chooser can't open" answer_box Notice Return
    else
        check "in a home of ${#folder} bytes the chooser opens" close_chooser "Load image"
    fi
    "$SEND_CLOSE" "$GAME_WINDOW"
    wait_game "$GAME_PID" 30
    check "the game then ends (status $GAME_STATUS)" test "$GAME_STATUS" = 0
    # A game still waiting (on a box nobody answered) must not hold up the next home's try.
    [ "$GAME_STATUS" != running ] || { kill -9 "$GAME_PID"; wait_game "$GAME_PID" 30; }
    check "and keeps its configuration in that home" test -s "$folder/.PlarnPuzzle.ini"
    [ -n "$refused" ] || check "where the chooser keeps its own" test -s "$folder/.fltk/fltk.org/filechooser.prefs"
    local outside
    outside=$(written_outside "$folder")
    check "writing nowhere else${outside:+ (but in ${outside//$'\n'/, })}" test -z "$outside"
    rm -f "$marker"
}

# A relative HOME, from the folder the game was started in (never the game's own folder).
mkdir "$base/rel"
cd "$base"
try_home rel "$base/rel"
cd /

# A home of exactly $1 bytes, made of folders of $2 letters each, under the test's folder.
home_of() {
    local home=$base/$1
    while [ ${#home} -lt "$1" ]; do home=$home/$(printf "x%.0s" $(seq 1 "$2")); done
    home=${home:0:$1}
    [ "${home: -1}" != / ] || home=${home:0:$(($1 - 1))}x
    mkdir -p "$home"
    echo "$home"
}
# The longest home the chooser holds, made of as many folders as fit (each "/" is quoted in its
# favorites menu); then homes longer than it holds.
home=$(home_of 1000 1)
try_home "$home" "$home"
for length in 1100 2100 4000; do
    home=$(home_of "$length" 200)
    try_home "$home" "$home" refused
done
rm -rf "$base"
