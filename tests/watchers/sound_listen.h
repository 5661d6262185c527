// What the sound layer put out, as SDL's "disk" audio driver recorded it: raw
// signed 16-bit little-endian stereo at 44100 frames a second, a buffer each
// time the driver's thread gets the CPU, at about the pace it would have been
// heard on a quiet machine and slower on a busy one. Which frames hold what is
// the mixer's doing, not the pace's: a verdict that reads the recording at
// the mixer's own frames (compare, with the sound hook's log) holds however
// busy the machine is, and one that reads it against the clock does not.
// These helpers turn such a recording into something a test can read and
// print: one letter per 20 ms.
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
// real time (a bound on a hang: the driver writes a buffer each time its
// thread gets the CPU, so on a busy machine the recording falls behind the
// clock, by as much as the machine kept that thread waiting).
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

// What the mixer was told, as the sound hook (sound_hook.cpp) logs it: the
// music stopped (an empty name) or the named file started, at a frame of the
// mixer's own output. The recording holds that frame a whole number of the
// device's buffers later: the silence the device put out before the mixer
// took it over.
struct MixerEvent {
    std::string name;
    size_t frame;
    double ms = 0;       // when, on std::chrono::steady_clock
    double waitedMs = 0; // how long the telling thread had waited for a CPU by then
};
struct MixerLog {
    size_t bufferFrames = 0; // 0 until the device is open
    std::vector<MixerEvent> events;
    size_t lastDeviceFrom = 0; // the first event since the device last opened
};
MixerLog mixerLog(const std::string& logPath);

// A sound the mixer may start, as a recording shows it: at `tone`'s pitch for
// `seconds` in all, the first `leadSeconds` of them at `leadHz`.
struct Sound {
    std::string name;
    Tone tone;
    double seconds;
    double leadHz = 0;
    double leadSeconds = 0;
};

// Where the mixer's frame 0 lies in the recording: the silence the device put
// out before the mixer took it over, read off the first sound that put out a
// frame (each test tone begins on a zero sample, then is loud). Not known
// while the recording holds none of it; a problem where that sound does not
// begin a whole number of buffers after its start.
struct Offset {
    bool known = false;
    size_t frames = 0;
    std::string problem;
};
Offset mixerOffset(const std::string& recordingPath, const MixerLog& log,
                   const std::vector<Sound>& sounds);

// Whether the recording sounds, frame for frame, as the mixer was told: from
// each start to the next event, the sound from its beginning, once, then
// silence; from each halt, silence; before the first event, silence, with the
// mixer's frames where mixerOffset finds them. Only the
// 20 ms windows wholly inside one stretch are judged, so a sound stopped before
// the mixer put out a window of it is judged by the log alone. Says what
// differs in `problems`, and how many windows were judged in `windows`, and
// how many of those held a sound in `loud`.
struct Comparison {
    size_t windows = 0;
    size_t loud = 0;
    std::vector<std::string> problems;
};
Comparison compare(const std::string& recordingPath, const MixerLog& log,
                   const std::vector<Sound>& sounds);

// What a recording of a device that plays on in real time (a sound server's
// monitor) holds of the sounds the mixer started on the device it opened
// last: one letter per sound heard, in order, as `heard` finds them; the
// letter in lower case where the seconds heard of it (its lead-in and tone,
// the silences within it left out: the program held still while the server
// played silence) differ from what the mixer put out of it by more than a
// few windows, and a tenth of a second for each break, as lost or doubled
// sound would make them (a tone heard with no lead-in before it is a sound
// whose lead-in was lost: a server may drop the first moments of a sound on a
// busy machine), '!' for a sound heard that the
// mixer did not start, '-' for one it put out and the recording does not
// hold. A sound the mixer stopped within 60 ms is judged by the log alone.
// `details`, if given, gets the seconds heard and put out of each.
std::string heard(const std::string& recordingPath, const MixerLog& log,
                  const std::vector<Sound>& sounds, std::string* details = nullptr);

// "A_BC_": the letters of a timeline.
std::string letters(const std::vector<Segment>& timeline);

// "A 0.02+0.40, _ 0.42+0.60, ...", for failure messages.
std::string describe(const std::vector<Segment>& timeline);

} // namespace listen
