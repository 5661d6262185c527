// Writes the sound files the tests play in place of the game's own.
//
//   test_sounds --tone HZ SECONDS FILE [LEAD_HZ LEAD_SECONDS]
//       one sine tone (for tests that listen), its first LEAD_SECONDS at
//       LEAD_HZ if given, so that every start of the sound shows in a
//       recording as that pitch, with or without silence before it
//   test_sounds --header CODE CHANNELS RATE CLAIMED BYTES FILE
//       a WAV header for 16-bit samples in format CODE (1 is PCM) claiming
//       CLAIMED bytes of samples, then BYTES zero bytes, left as a hole (no
//       disk space): for tests of files that are wrong
#include "sounds/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;

bool write(const std::string& path, const std::string& bytes, uint64_t size = 0) {
    if (!wav::writeFile(path, bytes, size)) {
        std::fprintf(stderr, "test_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A sine at half of full scale, mono, its first `leadSeconds` at `leadHz`.
std::vector<float> tone(double hz, double seconds, double leadHz, double leadSeconds) {
    const size_t lead = static_cast<size_t>(leadSeconds * rate);
    std::vector<float> mix(static_cast<size_t>(seconds * rate));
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
        const auto samples = tone(std::atof(argv[2]), std::atof(argv[3]), leadHz, leadSeconds);
        return write(argv[4], wav::file({1, 1, rate, 16}, wav::pcm16(samples))) ? 0 : 1;
    }
    if (argc == 8 && std::string(argv[1]) == "--header") {
        const auto number = [&](int i) { return std::strtoull(argv[i], nullptr, 10); };
        const wav::Format format{static_cast<uint16_t>(number(2)), static_cast<uint16_t>(number(3)),
                                 static_cast<uint32_t>(number(4)), 16};
        const auto claimed = static_cast<uint32_t>(number(5));
        return write(argv[7], wav::header(format, claimed), wav::headerBytes + number(6)) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: %s --tone HZ SECONDS FILE [LEAD_HZ LEAD_SECONDS]"
                 " | --header CODE CHANNELS RATE CLAIMED BYTES FILE\n",
                 argv[0]);
    return 2;
}
