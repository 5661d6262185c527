// Prints the facts of the game that the harnesses in other languages drive
// and watch it by, taken from the game's own headers: the lanes and the
// sounds' names. The build writes them beside the test tools,
// as game_facts.sh (for the shell harness to source) and game_facts.json (for
// the browser harness), so that no harness states them again.
//
//   game_facts shell|json
#include "race/tick.h"
#include "sounds/names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The four lanes' values, top lane first, separated by `between`.
std::string lanes(int (*value)(int), const char* between) {
    std::string out;
    for (int lane = 0; lane < 4; ++lane) {
        out += (lane > 0 ? between : "") + std::to_string(value(lane));
    }
    return out;
}
int top(int lane) {
    return laneTop[lane];
}
int middle(int lane) {
    return (laneTop[lane] + laneBottom[lane]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "shell") == 0) {
        std::printf("lane_middles=(%s)\n", lanes(middle, " ").c_str());
        std::printf("music=%s\ncrash_sound=%s\ngame_over_sound=%s\n", sound_names::music,
                    sound_names::crash, sound_names::gameOver);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "json") == 0) {
        std::printf("{\"laneTops\": [%s], \"laneMiddles\": [%s],\n", lanes(top, ", ").c_str(),
                    lanes(middle, ", ").c_str());
        std::printf(" \"sounds\": {\"music\": \"%s\", \"crash\": \"%s\", \"gameOver\": \"%s\"}}\n",
                    sound_names::music, sound_names::crash, sound_names::gameOver);
        return 0;
    }
    std::fprintf(stderr, "usage: %s shell|json\n", argv[0]);
    return 2;
}
