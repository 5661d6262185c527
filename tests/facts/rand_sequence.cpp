// The lanes the game's opponents will come in, and the steering that loses a
// game soonest, for the tests and the benchmarks that play whole games:
// rand() % 4 for the first N calls of the C runtime's unseeded generator, as
// the game calls it, built with the game's C library.
//
//   rand_sequence N
//
// prints the N lanes one a line (0 is the top lane); then "top A B C" and
// "bottom A B C", the first three opponents (counted from 1) that come in the
// top lane and in the bottom lane, 0 for each not among the N; then "hold
// top" or "hold bottom", the end of the road to hold so that three opponents
// hit the car soonest (holding the left mouse button keeps the car in the top
// lane, the right one takes it to the bottom), the top where both are even.
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The first three opponents in `lane`, counted from 1, 0 for each not dealt.
std::vector<int> firstThreeIn(const std::vector<int>& lanes, int lane) {
    std::vector<int> hits;
    for (size_t i = 0; i < lanes.size() && hits.size() < 3; ++i) {
        if (lanes[i] == lane) {
            hits.push_back(static_cast<int>(i) + 1);
        }
    }
    hits.resize(3, 0);
    return hits;
}

// How many opponents come until the third in `lane` (a count past any dealt
// if fewer than three of them are).
int untilThird(const std::vector<int>& hits, int dealt) {
    return hits[2] != 0 ? hits[2] : dealt + 1;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<int> lanes;
    for (int i = 0; i < count; ++i) {
        lanes.push_back(std::rand() % 4);
        std::printf("%d\n", lanes.back());
    }
    const std::vector<int> top = firstThreeIn(lanes, 0);
    const std::vector<int> bottom = firstThreeIn(lanes, 3);
    std::printf("top %d %d %d\n", top[0], top[1], top[2]);
    std::printf("bottom %d %d %d\n", bottom[0], bottom[1], bottom[2]);
    std::printf("hold %s\n",
                untilThird(top, count) <= untilThird(bottom, count) ? "top" : "bottom");
    return 0;
}
