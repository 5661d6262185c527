// Writes the game's own sounds (tools/game_sounds.h), and test files.
//
//   make_sounds DIR                     song2.wav, car_crash.wav, gameover.wav in DIR
//   make_sounds --tone HZ SECONDS FILE [LEAD_HZ LEAD_SECONDS]
//                                       one sine tone (for tests that listen), its first
//                                       LEAD_SECONDS at LEAD_HZ if given
//   make_sounds --header CODE CHANNELS RATE CLAIMED BYTES FILE
//                                       a WAV header for 16-bit samples in format CODE
//                                       (1 is PCM) claiming CLAIMED bytes of samples,
//                                       then BYTES zero bytes, left as a hole (no disk
//                                       space): for tests of files that are wrong
#include "tools/game_sounds.h"
#include "tools/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<float>; // mono, -1 to 1

bool write(const std::string& path, const std::string& bytes, uint64_t size = 0) {
    if (!wav::writeFile(path, bytes, size)) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeWav(const std::string& path, const Samples& samples) {
    return write(path, wav::file({1, 1, rate, 16}, wav::pcm16(samples)));
}

// A header claiming `claimed` bytes of samples, then `bytes` zero bytes.
bool writeHeader(const wav::Format& format, uint32_t claimed, uint64_t bytes,
                 const std::string& path) {
    return write(path, wav::header(format, claimed), wav::headerBytes + bytes);
}

// A sine at half of full scale; with a lead-in, its first `leadSeconds` are at
// `leadHz`, so that every start of the sound shows in a recording as that
// pitch, with or without silence before it.
Samples tone(double hz, double seconds, double leadHz = 0, double leadSeconds = 0) {
    const size_t lead = static_cast<size_t>(leadSeconds * rate);
    Samples mix(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < mix.size(); ++i) {
        const double pitch = i < lead ? leadHz : hz;
        mix[i] =
            0.5f * static_cast<float>(std::sin(2 * pi * pitch * static_cast<double>(i) / rate));
    }
    return mix;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 5 || argc == 7) && std::string(argv[1]) == "--tone") {
        const double leadHz = argc == 7 ? std::atof(argv[5]) : 0;
        const double leadSeconds = argc == 7 ? std::atof(argv[6]) : 0;
        return writeWav(argv[4], tone(std::atof(argv[2]), std::atof(argv[3]), leadHz, leadSeconds))
                   ? 0
                   : 1;
    }
    if (argc == 8 && std::string(argv[1]) == "--header") {
        const auto number = [&](int i) { return std::strtoull(argv[i], nullptr, 10); };
        const wav::Format format{static_cast<uint16_t>(number(2)), static_cast<uint16_t>(number(3)),
                                 static_cast<uint32_t>(number(4)), 16};
        return writeHeader(format, static_cast<uint32_t>(number(5)), number(6), argv[7]) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s DIR | --tone HZ SECONDS FILE [LEAD_HZ LEAD_SECONDS]"
                     " | --header CODE CHANNELS RATE CLAIMED BYTES FILE\n",
                     argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    for (const game_sounds::Sound& sound : game_sounds::sounds()) {
        if (!write(dir + "/" + sound.name, sound.make())) {
            return 1;
        }
    }
    return 0;
}
