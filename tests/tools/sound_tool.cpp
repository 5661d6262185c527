// What a recording of the game's sound holds, for the tests of the real
// binary: raw signed 16-bit audio, as SDL's disk driver (or ALSA's file
// plugin, under Wine) wrote it.
//
//   sound_tool starts SOUND.raw LEAD_HZ L=HZ...
//                      print one letter L per start of a test tone, in order:
//                      each begins with a lead-in at LEAD_HZ (make_sounds
//                      --tone), so a restart shows even where no silence came
//                      before it; '?' for a lead-in with no tone after it, or a
//                      tone heard again with no lead-in before it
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

// The tones named L=HZ, in `known`; false (with a message) for any other word.
bool readTones(int count, char** wanted, std::vector<listen::Tone>& known) {
    for (int i = 0; i < count; ++i) {
        if (std::strlen(wanted[i]) < 3 || wanted[i][1] != '=') {
            std::fprintf(stderr, "sound_tool: a tone is LETTER=HZ, not %s\n", wanted[i]);
            return false;
        }
        known.push_back({wanted[i][0], std::atof(wanted[i] + 2)});
    }
    return true;
}

int starts(const char* path, double leadHz, int count, char** wanted) {
    constexpr char lead = '^';
    std::vector<listen::Tone> known{{lead, leadHz}};
    if (!readTones(count, wanted, known)) {
        return 2;
    }
    const std::string heard = listen::letters(listen::timeline(listen::score(path, known)));
    std::string out;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] == '_') {
            continue;
        }
        const bool started = heard[i] == lead;
        const char tone = started && i + 1 < heard.size() ? heard[i + 1] : '_';
        if (started && tone != '_' && tone != lead) {
            out += tone;
            ++i;
        } else {
            out += '?';
        }
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "starts" && argc >= 5) {
        return starts(argv[2], std::atof(argv[3]), argc - 4, argv + 4);
    }
    if (command == "peak" && argc == 3) {
        return peak(argv[2]);
    }
    std::fprintf(stderr, "usage: sound_tool starts SOUND.raw LEAD_HZ L=HZ... | peak SOUND.raw\n");
    return 2;
}
