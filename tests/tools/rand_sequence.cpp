// Prints the lanes the game's opponents will come in: rand() % 4 for the first
// N calls of the C runtime's unseeded generator, one per line (0 is the top
// lane). The tests steer by it.
//
//   rand_sequence N
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < count; ++i) {
        std::printf("%d\n", std::rand() % 4);
    }
    return 0;
}
