// Writes the game's own sounds (sounds/game_sounds.h).
//
//   make_sounds DIR        song2.wav, car_crash.wav, gameover.wav in DIR
#include "sounds/game_sounds.h"
#include "sounds/wav_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    for (const game_sounds::Sound& sound : game_sounds::sounds()) {
        const std::string path = dir + "/" + sound.name;
        if (!wav::writeFile(path, sound.make())) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
