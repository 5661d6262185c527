// Writing WAV files: the 16-bit PCM files the game's sounds are made as, and
// files and headers of any format for the tests, benchmarks and fuzz seeds
// that need odd ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wav {

// What a "fmt " chunk says: the format code (1 is PCM), the channels, the
// frames a second and the bits a sample.
struct Format {
    uint16_t code = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
};

// `value` as `count` bytes, least significant first, as RIFF stores numbers.
std::string littleEndian(uint32_t value, int count);

// A RIFF chunk: its four-letter type, the length of `body`, then `body`.
std::string chunk(const char* type, const std::string& body);

// A whole WAV file: "RIFF" and "WAVE", a "fmt " chunk for `format` (its 16
// bytes, then `fmtExtension`), the chunks in `more`, then a "data" chunk
// holding `samples`.
std::string file(const Format& format, const std::string& samples,
                 const std::string& fmtExtension = "", const std::string& more = "");

// The 44 bytes a plain WAV file starts with (a 16-byte "fmt " chunk, then the
// "data" chunk's type and length), the data chunk claiming `dataBytes`, which
// need not follow. The RIFF length is at byte 4 and the data length at byte 40.
constexpr size_t headerBytes = 44;
std::string header(const Format& format, uint32_t dataBytes);

// Mono samples from -1 to 1 as 16-bit PCM; anything beyond is clipped.
std::string pcm16(const std::vector<float>& samples);

// Writes `bytes` to `path`, then lengthens the file to `size` if that is more,
// without writing: a sparse file, as large as it says at no cost in disk space.
bool writeFile(const std::string& path, const std::string& bytes, uint64_t size = 0);

} // namespace wav
