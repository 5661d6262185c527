// Prints the facts of the game that the harnesses in other languages drive
// and watch it by, taken from the game itself: the scene's size, the lanes,
// the lane dashes, the colours and the sounds' names; and with them the probe
// table, where and how closely the harnesses look. The build writes them
// beside the test programs, as game_facts.sh (for the shell harness to source)
// and game_facts.json (for the browser harness), so that no harness states
// them again.
//
//   game_facts shell|json
//
// The dashes are given as the game's own tick moves them: the three columns'
// right ends in a new race and after each tick until they stand where they
// started, one cycle, run with the toolkit's recording double.
#include "draw/palette.h"
#include "race/tick.h"
#include "race/world.h"
#include "sounds/names.h"
#include "tests/facts/probe_table.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Ends = std::array<int, 3>;

// Empty if they have not come back within a minute of ticks.
std::vector<Ends> dashCycle() {
    const Ends first{lanePixel1, lanePixel2, lanePixel3};
    std::vector<Ends> cycle{first};
    while (cycle.size() < 6000) {
        update(0);
        const Ends now{lanePixel1, lanePixel2, lanePixel3};
        if (now == first) {
            return cycle;
        }
        cycle.push_back(now);
    }
    return {};
}

// The palette's colours by their names in it (the browser harness's names;
// the shell harness has them in snake case).
struct Named {
    const char* name;
    Colour colour;
};
#define PALETTE(name)                                                                              \
    { #name, palette::name }
const Named colours[] = {PALETTE(background), PALETTE(road),     PALETTE(laneDash),
                         PALETTE(roadEdge),   PALETTE(car),      PALETTE(opponent),
                         PALETTE(glass),      PALETTE(redLight), PALETTE(yellowLight),
                         PALETTE(greenLight), PALETTE(label),    PALETTE(headline)};
#undef PALETTE

std::string snakeCase(const char* name) {
    std::string out;
    for (const char* c = name; *c != '\0'; ++c) {
        out += std::isupper(static_cast<unsigned char>(*c))
                   ? std::string("_") + char(std::tolower(*c))
                   : std::string(1, *c);
    }
    return out;
}

// The items of `list`, each as `text` writes it, separated by `between`.
template <typename List, typename Text>
std::string joined(const List& list, const char* between, Text text) {
    std::string out;
    for (const auto& item : list) {
        out += (out.empty() ? "" : between) + text(item);
    }
    return out;
}

// A colour as an 8-bit frame buffer holds it, its channels separated by `between`.
std::string bytes(const Colour& colour, const char* between) {
    const float channels[] = {colour.r, colour.g, colour.b};
    return joined(channels, between, [](float c) { return std::to_string(std::lround(c * 255)); });
}

std::string numbers(const Ends& ends, const char* between) {
    return joined(ends, between, [](int n) { return std::to_string(n); });
}

// The four lanes' values, top lane first, separated by `between`.
std::string lanes(int (*value)(int), const char* between) {
    const int each[] = {0, 1, 2, 3};
    return joined(each, between, [value](int lane) { return std::to_string(value(lane)); });
}
int top(int lane) {
    return laneTop[lane];
}
int middle(int lane) {
    return (laneTop[lane] + laneBottom[lane]) / 2;
}

// The probe table's numbers by their names in it, and its box.
struct Probe {
    const char* name;
    int value;
};
#define PROBE(name)                                                                                \
    { #name, probe_table::name }
const Probe probes[] = {PROBE(tolerance), PROBE(dashRow), PROBE(dashFrom), PROBE(dashTolerance),
                        PROBE(carColumn), PROBE(carFrom), PROBE(carTo)};
#undef PROBE

std::string box(const char* between) {
    const auto& b = probe_table::statusBox;
    const int sides[] = {b.x, b.y, b.width, b.height};
    return joined(sides, between, [](int n) { return std::to_string(n); });
}

void shell(const std::vector<Ends>& dashes) {
    std::printf("scene_width=%d\nscene_height=%d\n", sceneWidth, sceneHeight);
    std::printf("lane_middles=(%s)\n", lanes(middle, " ").c_str());
    std::printf(
        "dash_length=%d\ndash_ends=(%s)\n", dashLength,
        joined(dashes, " ", [](const Ends& e) { return '"' + numbers(e, " ") + '"'; }).c_str());
    for (const Named& named : colours) {
        std::printf("colour_%s=\"%s\"\n", snakeCase(named.name).c_str(),
                    bytes(named.colour, " ").c_str());
    }
    std::printf("music=%s\ncrash_sound=%s\ngame_over_sound=%s\n", sound_names::music,
                sound_names::crash, sound_names::gameOver);
    for (const Probe& probe : probes) {
        std::printf("probe_%s=%d\n", snakeCase(probe.name).c_str(), probe.value);
    }
    std::printf("probe_status_box=\"%s\"\n", box(" ").c_str());
}

void json(const std::vector<Ends>& dashes) {
    const auto list = [](const std::string& items) { return '[' + items + ']'; };
    std::printf("{\"scene\": {\"width\": %d, \"height\": %d},\n", sceneWidth, sceneHeight);
    std::printf(" \"laneTops\": %s, \"laneMiddles\": %s,\n", list(lanes(top, ", ")).c_str(),
                list(lanes(middle, ", ")).c_str());
    std::printf(
        " \"dashLength\": %d, \"dashEnds\": %s,\n", dashLength,
        list(joined(dashes, ", ", [&](const Ends& e) { return list(numbers(e, ", ")); })).c_str());
    std::printf(" \"colours\": {%s},\n", joined(colours, ", ", [&](const Named& named) {
                                             return '"' + std::string(named.name) +
                                                    "\": " + list(bytes(named.colour, ", "));
                                         }).c_str());
    std::printf(" \"sounds\": {\"music\": \"%s\", \"crash\": \"%s\", \"gameOver\": \"%s\"},\n",
                sound_names::music, sound_names::crash, sound_names::gameOver);
    std::printf(" \"probes\": {%s, \"statusBox\": %s}}\n",
                joined(probes, ", ",
                       [](const Probe& probe) {
                           return '"' + std::string(probe.name) +
                                  "\": " + std::to_string(probe.value);
                       })
                    .c_str(),
                list(box(", ")).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const bool asShell = argc == 2 && std::strcmp(argv[1], "shell") == 0;
    if (!asShell && !(argc == 2 && std::strcmp(argv[1], "json") == 0)) {
        std::fprintf(stderr, "usage: %s shell|json\n", argv[0]);
        return 2;
    }
    const std::vector<Ends> dashes = dashCycle();
    if (dashes.empty()) {
        std::fprintf(stderr, "%s: the lane dashes never came back to where they started\n",
                     argv[0]);
        return 1;
    }
    asShell ? shell(dashes) : json(dashes);
    return 0;
}
