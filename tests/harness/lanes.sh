# The lanes the opponents come in, and the steering that loses a game
# soonest, as tests/facts/rand_sequence deals and chooses them; sourced by the
# harness and by the benchmarks that play whole games.

# read_lanes COMMAND...: what COMMAND, rand_sequence 40 built with the game's
# C library, prints: the lanes of the first 40 opponents (0 is the top lane)
# in the array $lanes; the first three opponents in the top and the bottom
# lane in $top_hits and $bottom_hits; the end to hold in $hold (top or
# bottom). Fails if it did not print them all.
read_lanes() {
    local line
    lanes=() top_hits=() bottom_hits=() hold=
    while read -r line; do
        case "$line" in
        [0-3]) lanes+=("$line") ;;
        top\ *) read -ra top_hits <<<"${line#top }" ;;
        bottom\ *) read -ra bottom_hits <<<"${line#bottom }" ;;
        hold\ *) hold=${line#hold } ;;
        esac
    done < <("$@" </dev/null | tr -d '\r')
    [ ${#lanes[@]} -eq 40 ] && [ ${#top_hits[@]} -eq 3 ] && [ ${#bottom_hits[@]} -eq 3 ] &&
        { [ "$hold" = top ] || [ "$hold" = bottom ]; }
}

# third_in top|bottom: how many opponents come until the third in that lane
# (1000 if none of the 40 is).
third_in() {
    local -n hits=$1_hits
    [ "${hits[2]}" -gt 0 ] && echo "${hits[2]}" || echo 1000
}

# choose_lane: the lane to hold ($lane: top or bottom), the button that
# holds it ($button: 1, the left, keeps the car in the top lane; 3, the right,
# takes it to the bottom), and its first three opponents ($hits).
choose_lane() {
    lane=$hold
    if [ "$lane" = top ]; then
        button=1 hits=("${top_hits[@]}")
    else
        button=3 hits=("${bottom_hits[@]}")
    fi
}
