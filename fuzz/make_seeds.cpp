// Writes the fuzzer's seed files into DIR: one tiny WAV file for each sample
// format the mixer reads, one with a loop and one AIFF file, each with 64
// bytes of samples; and each SOUND (the game's own, as make_sounds writes
// them) cut to its first 64 KiB, its lengths mended to match, so that the
// mixer plays what is left rather than dropping a file cut short.
//
//   make_seeds DIR [SOUND...]
#include "sounds/wav_writer.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

Bytes le(uint32_t value, int count) {
    return wav::littleEndian(value, count);
}

Bytes be(uint32_t value, int count) {
    Bytes out;
    for (int i = count - 1; i >= 0; --i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
}

Bytes samples() {
    Bytes out;
    for (int i = 0; i < 64; ++i) {
        out += static_cast<char>(i * 4); // a sawtooth
    }
    return out;
}

// A WAV file of the sawtooth. `extension` follows the 16 bytes every "fmt "
// chunk has; `more` are chunks between "fmt " and "data".
Bytes wavFile(const wav::Format& format, const Bytes& extension = "", const Bytes& more = "") {
    return wav::file(format, samples(), extension, more);
}

Bytes extensible24() {
    // cbSize, valid bits, channel mask, then the PCM sub-format's GUID.
    const Bytes guid =
        le(1, 4) + le(0, 2) + le(0x10, 2) + Bytes("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8);
    return wavFile({0xfffe, 1, 44100, 24}, le(22, 2) + le(24, 2) + le(4, 4) + guid);
}

Bytes looped() {
    // A sampler chunk with one forward loop over the first 16 frames.
    Bytes smpl;
    for (int field = 0; field < 7; ++field) {
        smpl += le(field == 3 ? 60 : 0, 4); // the unity note is middle C
    }
    smpl += le(1, 4) + le(0, 4); // one loop, no extra data
    smpl += le(0, 4) + le(0, 4) + le(0, 4) + le(15, 4) + le(0, 4) + le(0, 4); // the loop
    return wavFile({1, 1, 22050, 16}, "", wav::chunk("smpl", smpl));
}

Bytes aiff() {
    // 32 frames of 16-bit mono at 44100 Hz (an 80-bit float, big end first).
    const Bytes comm =
        be(1, 2) + be(32, 4) + be(16, 2) + Bytes("\x40\x0e\xac\x44", 4) + Bytes(6, '\0');
    Bytes ssnd = be(0, 4) + be(0, 4) + samples();
    auto bigChunk = [](const char* type, const Bytes& body) {
        return type + be(static_cast<uint32_t>(body.size()), 4) + body;
    };
    return bigChunk("FORM", "AIFF" + bigChunk("COMM", comm) + bigChunk("SSND", ssnd));
}

// make_sounds writes plain WAV files, each starting with wav::header's 44
// bytes: the RIFF length at byte 4, "data" at byte 36 and its length at 40.
Bytes cutShort(Bytes sound) {
    constexpr size_t most = 64 * 1024;
    constexpr size_t header = wav::headerBytes;
    if (sound.size() > most) {
        sound.resize(most);
    }
    if (sound.size() >= header && sound.compare(36, 4, "data") == 0) {
        sound.replace(4, 4, le(static_cast<uint32_t>(sound.size() - 8), 4));
        sound.replace(40, 4, le(static_cast<uint32_t>(sound.size() - header), 4));
    }
    return sound;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [SOUND...]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"pcm16_mono.wav", wavFile({1, 1, 8000, 16})},
        {"pcm8_stereo.wav", wavFile({1, 2, 11025, 8})},
        {"float32.wav", wavFile({3, 1, 22050, 32})},
        {"alaw.wav", wavFile({6, 1, 8000, 8})},
        {"mulaw.wav", wavFile({7, 2, 8000, 8})},
        {"extensible24.wav", extensible24()},
        {"looped.wav", looped()},
        {"pcm16.aiff", aiff()},
    };
    for (const auto& seed : seeds) {
        if (!wav::writeFile(dir + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", seed.name);
            return 1;
        }
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const Bytes sound{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::perror(argv[i]);
            return 1;
        }
        if (!wav::writeFile(dir + "/" + baseName(argv[i]), cutShort(sound))) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", baseName(argv[i]).c_str());
            return 1;
        }
    }
    return 0;
}
