# The lanes the opponents come in, and the steering that loses a game
# soonest; sourced by the harness and by the benchmarks that play whole games.
#
# Holding the left mouse button keeps the car in the top lane (0) and the
# right one takes it to the bottom lane (3), so whichever of the two sees
# three opponents first is the one held.

# read_lanes COMMAND...: the lanes of the first 40 opponents (0 is the top
# lane), printed one a line by COMMAND, a program built with the game's C
# library (its unseeded generator deals them), in the array $lanes; fails if
# it did not print 40.
read_lanes() {
    mapfile -t lanes < <("$@" </dev/null | tr -d '\r')
    [ ${#lanes[@]} -eq 40 ]
}

# hits_in LANE: which opponents (counted from 1) are the first three in LANE.
hits_in() {
    local i hits=()
    for i in "${!lanes[@]}"; do
        [ "${lanes[i]}" = "$1" ] && hits+=($((i + 1)))
        [ ${#hits[@]} -eq 3 ] && break
    done
    echo "${hits[@]}"
}

# third_in LANE: how many opponents come until the third in LANE (1000 if
# none of the 40 is).
third_in() {
    local hits
    read -ra hits <<<"$(hits_in "$1")"
    echo "${hits[2]:-1000}"
}

# choose_lane: of $lanes, the lane to hold ($lane: top or bottom), the button
# that holds it ($button: 1 or 3), and its first three opponents ($hits).
choose_lane() {
    if [ "$(third_in 0)" -le "$(third_in 3)" ]; then
        lane=top button=1
        read -ra hits <<<"$(hits_in 0)"
    else
        lane=bottom button=3
        read -ra hits <<<"$(hits_in 3)"
    fi
}
