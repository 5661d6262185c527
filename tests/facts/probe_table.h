// Where and how closely every harness looks at the game's pixels: the GL
// probes of the drawing tests, the screen watcher of the tests of the real
// binary, and the browser tests' pictures, which game_facts hands this table
// to (as probe_* in game_facts.sh, "probes" in game_facts.json). A change here
// changes every harness.
#pragma once

namespace probe_table {

// How far each channel of a pixel may stand from the colour looked for: what
// the renderers' rounding gives (the road's 127.5 grey is 127 or 128).
constexpr int tolerance = 6;

// A row that, from dashFrom on, holds only road and lane dashes during the
// race: where the dashes are read. A dash's pixel is its yellow within
// dashTolerance, wide enough for a canvas that blends a dash's ends.
constexpr int dashRow = 127;
constexpr int dashFrom = 100;
constexpr int dashTolerance = 55;

// A column through the player's car (x 15 to 95), and the rows it is looked
// for in: where its top edge is read.
constexpr int carColumn = 20;
constexpr int carFrom = 40;
constexpr int carTo = 360;

// The box around the status line's first label ("Score: "), where the browser
// tests wait for the status line to show.
struct Box {
    int x, y, width, height;
};
constexpr Box statusBox{10, 370, 60, 30};

} // namespace probe_table
