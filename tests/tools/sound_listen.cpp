#include "tests/tools/sound_listen.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace listen {
namespace {

constexpr size_t bytesPerFrame = 4; // two 16-bit channels
constexpr size_t blocksPerWindow = 4;

// The test tones are made at half of full scale: a sine's RMS is then about
// 11600. A quarter-window block well below that is a sound starting or
// stopping; one under 1% of full scale is silence.
constexpr double loudRms = 4000;
constexpr double quietRms = 300;

// A window's pitch must be within this fraction of a tone's to count as it;
// the test tones are much further apart than that.
constexpr double pitchTolerance = 0.1;

// Returns an empty vector if the file can't be read. The division drops an incomplete last frame,
// so a recording that is still being written can be read as well.
std::vector<int16_t> leftChannel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::vector<int16_t> left(bytes.size() / bytesPerFrame);
    for (size_t i = 0; i < left.size(); ++i) {
        const unsigned char* frame = &bytes[i * bytesPerFrame];
        // Samples are little-endian: the bytes 34 12 (hex) give 0x1234. The cast brings values
        // from 0x8000 up back to negative ones.
        left[i] = static_cast<int16_t>(frame[0] | (frame[1] << 8));
    }
    return left;
}

// The count must be above zero, as the sum is divided by it.
double rms(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Needs framesPerWindow samples. Loudness is measured per block rather than over the whole window,
// so that a window in which a sound starts or stops halfway reads '?' instead of passing for a
// steady tone. '?' also stands for a steady sound whose pitch fits no tone.
char letterOf(const int16_t* samples, const std::vector<Tone>& tones) {
    constexpr size_t block = framesPerWindow / blocksPerWindow;
    bool allQuiet = true;
    bool allLoud = true;
    for (size_t b = 0; b < blocksPerWindow; ++b) {
        const double level = rms(samples + b * block, block);
        allQuiet = allQuiet && level < quietRms;
        allLoud = allLoud && level > loudRms;
    }
    if (allQuiet) {
        return '_';
    }
    if (!allLoud) {
        return '?';
    }
    // A steady sine crosses zero twice a cycle.
    size_t crossings = 0;
    for (size_t i = 1; i < framesPerWindow; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    // In a 20 ms window, 18 crossings are 9 cycles, or 450 Hz, which a 440 Hz tone accepts because
    // it allows 44 Hz either way. One crossing more or less shifts the result by 25 Hz.
    const double hz = static_cast<double>(crossings) / 2 * framesPerSecond / framesPerWindow;
    for (const Tone& tone : tones) {
        if (std::fabs(hz - tone.hz) <= pitchTolerance * tone.hz) {
            return tone.letter;
        }
    }
    return '?';
}

} // namespace

// Asks only for the file's size, which is cheap enough to poll. A missing file counts as zero
// frames, so waitForFrames() may start before the recording exists.
size_t framesWritten(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<size_t>(info.st_size) / bytesPerFrame;
}

bool waitForFrames(const std::string& path, size_t frames, double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (framesWritten(path) < frames) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string score(const std::string& path, const std::vector<Tone>& tones) {
    const std::vector<int16_t> left = leftChannel(path);
    std::string letters;
    for (size_t start = 0; start + framesPerWindow <= left.size(); start += framesPerWindow) {
        letters += letterOf(&left[start], tones);
    }
    return letters;
}

// Drops '?' windows and runs that are too short, then joins runs of one letter that only dropped
// ones separated. "AAAA?AAAA" becomes a single segment A from 0 lasting 0.18 s, the gap included.
// Two sounds of the same letter with under 240 ms of silence between them therefore merge as well.
std::vector<Segment> timeline(const std::string& score) {
    constexpr size_t shortestSound = 3;    // windows: 60 ms
    constexpr size_t shortestSilence = 12; // windows: 240 ms
    constexpr double windowSeconds = framesPerWindow / framesPerSecond;
    std::vector<Segment> segments;
    for (size_t first = 0; first < score.size();) {
        const char letter = score[first];
        size_t end = first;
        while (end < score.size() && score[end] == letter) {
            ++end;
        }
        const size_t length = end - first;
        const bool blip =
            letter == '?' || length < (letter == '_' ? shortestSilence : shortestSound);
        if (!blip) {
            const double start = static_cast<double>(first) * windowSeconds;
            const double stop = static_cast<double>(end) * windowSeconds;
            if (!segments.empty() && segments.back().letter == letter) {
                segments.back().seconds = stop - segments.back().start;
            } else {
                segments.push_back({letter, start, stop - start});
            }
        }
        first = end;
    }
    return segments;
}

std::string letters(const std::vector<Segment>& timeline) {
    std::string text;
    for (const Segment& segment : timeline) {
        text += segment.letter;
    }
    return text;
}

std::string describe(const std::vector<Segment>& timeline) {
    std::string text;
    for (const Segment& segment : timeline) {
        char line[64];
        // Gives text such as "A 0.00+1.20, _ 1.20+0.50": letter, start and length in seconds.
        std::snprintf(line, sizeof line, "%s%c %.2f+%.2f", text.empty() ? "" : ", ", segment.letter,
                      segment.start, segment.seconds);
        text += line;
    }
    return text;
}

} // namespace listen
