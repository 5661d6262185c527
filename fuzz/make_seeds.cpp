// Writes the fuzzer's seed files into DIR: one tiny WAV file for each sample
// format the mixer reads, one with a loop and one AIFF file, each with 64
// bytes of samples; and each SOUND (the game's own, as make_sounds writes
// them) cut to its first 64 KiB, its lengths mended to match, so that the
// mixer plays what is left rather than dropping a file cut short.
//
//   make_seeds DIR [SOUND...]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

Bytes le(uint32_t value, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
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

Bytes chunk(const char* type, const Bytes& body) {
    return type + le(static_cast<uint32_t>(body.size()), 4) + body;
}

struct Format {
    uint16_t code;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};

// `extension` follows the 16 bytes every "fmt " chunk has; `more` are chunks
// between "fmt " and "data".
Bytes wav(const Format& format, const Bytes& extension = "", const Bytes& more = "") {
    const uint32_t frame = format.channels * ((format.bits + 7u) / 8u);
    const Bytes fmt = le(format.code, 2) + le(format.channels, 2) + le(format.rate, 4) +
                      le(format.rate * frame, 4) + le(frame, 2) + le(format.bits, 2) + extension;
    const Bytes body = "WAVE" + chunk("fmt ", fmt) + more + chunk("data", samples());
    return chunk("RIFF", body);
}

Bytes extensible24() {
    // cbSize, valid bits, channel mask, then the PCM sub-format's GUID.
    const Bytes guid =
        le(1, 4) + le(0, 2) + le(0x10, 2) + Bytes("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8);
    return wav({0xfffe, 1, 44100, 24}, le(22, 2) + le(24, 2) + le(4, 4) + guid);
}

Bytes looped() {
    // A sampler chunk with one forward loop over the first 16 frames.
    Bytes smpl;
    for (int field = 0; field < 7; ++field) {
        smpl += le(field == 3 ? 60 : 0, 4); // the unity note is middle C
    }
    smpl += le(1, 4) + le(0, 4); // one loop, no extra data
    smpl += le(0, 4) + le(0, 4) + le(0, 4) + le(15, 4) + le(0, 4) + le(0, 4); // the loop
    return wav({1, 1, 22050, 16}, "", chunk("smpl", smpl));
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

// make_sounds writes a 44-byte header: "RIFF", its length, "WAVE", a 16-byte
// "fmt " chunk, then "data" and its length.
Bytes cutShort(Bytes sound) {
    constexpr size_t most = 64 * 1024;
    constexpr size_t header = 44;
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

bool write(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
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
        {"pcm16_mono.wav", wav({1, 1, 8000, 16})},
        {"pcm8_stereo.wav", wav({1, 2, 11025, 8})},
        {"float32.wav", wav({3, 1, 22050, 32})},
        {"alaw.wav", wav({6, 1, 8000, 8})},
        {"mulaw.wav", wav({7, 2, 8000, 8})},
        {"extensible24.wav", extensible24()},
        {"looped.wav", looped()},
        {"pcm16.aiff", aiff()},
    };
    for (const auto& seed : seeds) {
        if (!write(dir + "/" + seed.name, seed.bytes)) {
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
        if (!write(dir + "/" + baseName(argv[i]), cutShort(sound))) {
            return 1;
        }
    }
    return 0;
}
