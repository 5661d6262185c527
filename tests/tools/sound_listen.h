// What the sound layer put out, as SDL's "disk" audio driver recorded it: raw
// signed 16-bit little-endian stereo at 44100 frames a second, written at the
// pace it would have been heard. These helpers turn such a recording into
// something a test can read and print: one letter per 20 ms.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace listen {

constexpr double framesPerSecond = 44100;
constexpr size_t framesPerWindow = 882; // 20 ms

// A test tone and the letter it is written as.
struct Tone {
    char letter;
    double hz;
};

// The frames the driver has written to `path` so far; 0 while there is no file
// (the device is opened on the first sound).
size_t framesWritten(const std::string& path);

// Waits until `path` holds `frames` frames, for at most `timeoutSeconds` of
// real time. The recording is the test's clock: it keeps its own pace however
// busy the machine is, and the time between two sounds in it is what a player
// would have heard.
bool waitForFrames(const std::string& path, size_t frames, double timeoutSeconds = 10);

inline size_t frames(double seconds) {
    return static_cast<size_t>(seconds * framesPerSecond);
}
inline size_t window(size_t frame) {
    return frame / framesPerWindow;
}

// One letter per whole 20 ms window: '_' for silence, a tone's letter when the
// whole window is loud and at that pitch, '?' for anything else (a sound that
// starts or stops within the window, or one that is no test tone).
std::string score(const std::string& path, const std::vector<Tone>& tones);

// A run of one letter, in seconds from the start of the recording.
struct Segment {
    char letter;
    double start;
    double seconds;
};

// The score as what a listener would report. Blips are dropped: a sound under
// 60 ms (a window straddling two tones can read as anything) and a silence
// under 250 ms (the worker may take a few buffers to switch sounds).
std::vector<Segment> timeline(const std::string& score);

// "A_BC_": the letters of a timeline.
std::string letters(const std::vector<Segment>& timeline);

// "A 0.02+0.40, _ 0.42+0.60, ...", for failure messages.
std::string describe(const std::vector<Segment>& timeline);

} // namespace listen
