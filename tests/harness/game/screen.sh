# What the game's window shows: waits for a colour at a pixel, screenshots
# and what they hold, the lane dashes and the text. Part of game_harness.sh,
# which sources it.

# Every wait below is for a state of the game, as long as the game lives: a
# slow or busy machine only makes it longer. A game that neither gets there
# nor ends is stopped by the test's own time-out.

# shown_at X Y "R G B" WHAT: waits for the game's window to show the colour at
# that scene pixel; passes or fails WHAT.
shown_at() { seen_at wait "$@"; }

# stopped_at X Y "R G B" WHAT: the same, and stops the game (SIGSTOP) the
# moment the pixel shows the colour, between two frames or in a pause, so that
# the next screenshot shows that very frame, whole, before the next tick moves
# anything; thaw lets the game go on.
stopped_at() { seen_at "$stop_how" "$@"; }
# A game under Wine keeps its thread where it cannot be watched from here, so
# its tests set stop_how=freeze: stop it as soon as the colour shows.
stop_how=hold

seen_at() { # wait|hold|freeze X Y "R G B" WHAT
    local how=$1
    shift
    if "$screen_watcher" "$how" Trafvex "$1" "$2" $3 "$pid"; then
        pass "$4 is on screen"
    else
        fail "$4 never showed"
        return 1
    fi
}

# shot: a screenshot of the game's window, which colour_at and runs read.
shot() { xwd -id "$win" -silent >"$scratch/shot.xwd"; }

colour_at() { "$screen_watcher" pixel "$scratch/shot.xwd" "$1" "$2"; } # x y

# Each channel within the probe table's tolerance of the expected value.
same_colour() { # "r g b" "r g b"
    local -a a=($1) b=($2)
    local i
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ ${d#-} -le "$probe_tolerance" ] || return 1
    done
}

expect_colour() { # x y "r g b" what (in the last screenshot, or a new one)
    shot
    local seen
    seen=$(colour_at "$1" "$2")
    if same_colour "$seen" "$3"; then pass "$4"; else fail "$4: ($1, $2) is $seen, expected $3"; fi
}

# look_when_stopped X Y "R G B" WHAT: stopped_at, then a screenshot of that
# whole frame; the test ends there if it never shows. Every screen is looked
# at with the game stopped, so that however slow the machine (or the test),
# the game cannot move on to the next screen meanwhile; thaw lets it go on.
look_when_stopped() { stopped_at "$@" || finish; shot; }

# stop_and_shot: stops the game between two frames and takes a screenshot of
# the frame it shows.
stop_and_shot() {
    "$screen_watcher" hold Trafvex "$pid" || fail "the game was never seen between two frames"
    shot
}

runs() { "$screen_watcher" runs "$scratch/shot.xwd" "$@"; } # row|column N "r g b"

# dash_starts: the left ends of the dashes in the probe table's dash row of
# the last shot, from the left.
dash_starts() { echo $(runs row "$probe_dash_row" $colour_lane_dash | tr " " "\n" | cut -d- -f1); }

# dashes_after TICKS: the left ends dash_starts finds after that many ticks of
# a race, from where the game's tick puts the columns of dashes ($dash_ends
# holds their right ends for each tick of one cycle).
dashes_after() {
    local right starts=()
    for right in ${dash_ends[$(($1 % ${#dash_ends[@]}))]}; do
        [ "$right" -gt 0 ] && [ $((right - dash_length)) -lt "$scene_width" ] &&
            starts+=($((right > dash_length ? right - dash_length : 0)))
    done
    echo $(printf '%s\n' "${starts[@]}" | sort -n)
}

# colour_in "R G B" ROW FROM TO: row ROW of the last shot shows that colour
# somewhere between FROM and TO.
colour_in() {
    local found
    for found in $(runs row "$2" $1); do
        [ "$found" = none ] && return 1
        local begin=${found%-*} end=${found#*-}
        [ "$end" -gt "$3" ] && [ "$begin" -lt "$4" ] && return 0
    done
    return 1
}
expect_text() { # "R G B" ROW FROM TO WHAT
    if colour_in "$1" "$2" "$3" "$4"; then pass "$5"; else fail "$5 not shown"; fi
}
