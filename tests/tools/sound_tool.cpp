// What a recording of the game's sound holds, for the tests of the real
// binary: raw signed 16-bit audio, as SDL's disk driver (or ALSA's file
// plugin, under Wine) wrote it.
//
//   sound_tool tones SOUND.raw L=HZ...
//                      print what was played, one letter L per test tone heard
//                      and '_' per silence, in order
//   sound_tool peak SOUND.raw
//                      print the loudest sample (0 to 32768)
#include "tests/tools/sound_listen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int peak(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        std::perror(path);
        return 1;
    }
    int loudest = 0;
    unsigned char sample[2];
    while (std::fread(sample, 1, 2, in) == 2) {
        const int value = static_cast<int16_t>(sample[0] | sample[1] << 8);
        loudest = std::max(loudest, std::abs(value));
    }
    std::fclose(in);
    std::printf("%d\n", loudest);
    return 0;
}

int tones(const char* path, int count, char** wanted) {
    std::vector<listen::Tone> known;
    for (int i = 0; i < count; ++i) {
        if (std::strlen(wanted[i]) < 3 || wanted[i][1] != '=') {
            std::fprintf(stderr, "sound_tool: a tone is LETTER=HZ, not %s\n", wanted[i]);
            return 2;
        }
        known.push_back({wanted[i][0], std::atof(wanted[i] + 2)});
    }
    std::printf("%s\n", listen::letters(listen::timeline(listen::score(path, known))).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "tones" && argc >= 4) {
        return tones(argv[2], argc - 3, argv + 3);
    }
    if (command == "peak" && argc == 3) {
        return peak(argv[2]);
    }
    std::fprintf(stderr, "usage: sound_tool tones SOUND.raw L=HZ... | peak SOUND.raw\n");
    return 2;
}
