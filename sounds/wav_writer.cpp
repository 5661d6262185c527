#include "sounds/wav_writer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace wav {

namespace {

std::string fmtBody(const Format& format, const std::string& extension) {
    const uint32_t frameBytes = format.channels * ((format.bits + 7u) / 8u);
    return littleEndian(format.code, 2) + littleEndian(format.channels, 2) +
           littleEndian(format.rate, 4) +
           littleEndian(static_cast<uint32_t>(uint64_t{format.rate} * frameBytes), 4) +
           littleEndian(frameBytes, 2) + littleEndian(format.bits, 2) + extension;
}

} // namespace

std::string littleEndian(uint32_t value, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
}

std::string chunk(const char* type, const std::string& body) {
    return type + littleEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string file(const Format& format, const std::string& samples, const std::string& fmtExtension,
                 const std::string& more) {
    return chunk("RIFF", "WAVE" + chunk("fmt ", fmtBody(format, fmtExtension)) + more +
                             chunk("data", samples));
}

std::string header(const Format& format, uint32_t dataBytes) {
    return "RIFF" + littleEndian(static_cast<uint32_t>(headerBytes - 8 + dataBytes), 4) + "WAVE" +
           chunk("fmt ", fmtBody(format, "")) + "data" + littleEndian(dataBytes, 4);
}

std::string pcm16(const std::vector<float>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (float sample : samples) {
        const float clipped = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
        const auto value = static_cast<int16_t>(std::lround(clipped * 32767.0f));
        out += littleEndian(static_cast<uint16_t>(value), 2);
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes, uint64_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            return false;
        }
        out.close();
        if (!out) {
            return false;
        }
    }
    if (size > bytes.size()) {
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        return !error;
    }
    return true;
}

} // namespace wav
