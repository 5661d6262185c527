#include "tests/watchers/sound_listen.h"
#include <cctype>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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

std::vector<int16_t> leftChannel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::vector<int16_t> left(bytes.size() / bytesPerFrame);
    for (size_t i = 0; i < left.size(); ++i) {
        const unsigned char* frame = &bytes[i * bytesPerFrame];
        left[i] = static_cast<int16_t>(frame[0] | (frame[1] << 8));
    }
    return left;
}

double rms(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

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
    const double hz = static_cast<double>(crossings) / 2 * framesPerSecond / framesPerWindow;
    for (const Tone& tone : tones) {
        if (std::fabs(hz - tone.hz) <= pitchTolerance * tone.hz) {
            return tone.letter;
        }
    }
    return '?';
}

std::string scoreOf(const std::vector<int16_t>& left, const std::vector<Tone>& tones) {
    std::string letters;
    for (size_t start = 0; start + framesPerWindow <= left.size(); start += framesPerWindow) {
        letters += letterOf(&left[start], tones);
    }
    return letters;
}

const Sound* soundNamed(const std::vector<Sound>& sounds, const std::string& name) {
    for (const Sound& known : sounds) {
        if (known.name == name) {
            return &known;
        }
    }
    return nullptr;
}

// The first sound that put out a frame begins at the sample before the
// recording's first loud one.
Offset offsetIn(const std::vector<int16_t>& left, const MixerLog& log,
                const std::vector<Sound>& sounds) {
    const auto firstLoud = std::find_if(left.begin(), left.end(), [](int16_t s) { return s != 0; });
    const std::vector<MixerEvent>& events = log.events;
    for (size_t i = 0; i < events.size() && firstLoud != left.end(); ++i) {
        const Sound* sound = soundNamed(sounds, events[i].name);
        const bool putOut = i + 1 == events.size() || events[i + 1].frame > events[i].frame;
        if (sound == nullptr || sound->tone.hz <= 0 || !putOut) {
            continue;
        }
        const size_t begins = static_cast<size_t>(firstLoud - left.begin()) - 1;
        if (begins < events[i].frame || log.bufferFrames == 0 ||
            (begins - events[i].frame) % log.bufferFrames != 0) {
            return {false, 0,
                    "the recording's first sound begins at frame " + std::to_string(begins) +
                        ", not a whole number of " + std::to_string(log.bufferFrames) +
                        "-frame buffers after frame " + std::to_string(events[i].frame) +
                        ", where the mixer started " + events[i].name};
        }
        return {true, begins - events[i].frame, ""};
    }
    return {};
}

} // namespace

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
    return scoreOf(leftChannel(path), tones);
}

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

MixerLog mixerLog(const std::string& logPath) {
    std::ifstream in(logPath);
    MixerLog log;
    std::string line;
    while (std::getline(in, line)) {
        // "device BUFFER MS WAITED", "closed FRAME MS WAITED",
        // "halt FRAME MS WAITED" or
        // "start NAME FRAME MS WAITED"; a name may hold spaces, so the three
        // numbers are read from the end.
        size_t spaces[3];
        size_t at = line.size();
        bool whole = true;
        for (size_t& space : spaces) {
            at = at == 0 ? std::string::npos : line.rfind(' ', at - 1);
            whole = whole && at != std::string::npos && at > 0;
            space = at;
        }
        if (!whole) {
            continue; // a line cut short by the program's end
        }
        const auto number = [&](size_t space) { return std::atof(line.c_str() + space + 1); };
        const std::string what = line.substr(0, spaces[2]);
        MixerEvent event{"", static_cast<size_t>(number(spaces[2])), number(spaces[1]),
                         number(spaces[0])};
        if (what.rfind("start ", 0) == 0) {
            event.name = what.substr(6);
            log.events.push_back(event);
        } else if (what == "halt") {
            log.events.push_back(event);
        } else if (what == "device") {
            log.bufferFrames = event.frame;
            log.lastDeviceFrom = log.events.size();
        } else if (what == "closed") {
            log.events.push_back(event); // silence from there, as after a halt
        }
    }
    return log;
}

namespace {

constexpr char leadLetter = '^'; // a lead-in, in a score

// The tones a recording of the sounds may hold: each sound's, and the
// lead-in's.
std::vector<Tone> tonesOf(const std::vector<Sound>& sounds) {
    std::vector<Tone> tones;
    double leadHz = 0;
    for (const Sound& sound : sounds) {
        if (sound.tone.hz > 0) {
            tones.push_back(sound.tone);
        }
        leadHz = std::max(leadHz, sound.leadHz);
    }
    if (leadHz > 0) {
        tones.push_back({leadLetter, leadHz});
    }
    return tones;
}

} // namespace

Comparison compare(const std::string& recordingPath, const MixerLog& log,
                   const std::vector<Sound>& sounds) {
    const std::vector<Tone> tones = tonesOf(sounds);
    const std::vector<int16_t> left = leftChannel(recordingPath);
    const std::string heard = scoreOf(left, tones);
    const size_t recorded = heard.size() * framesPerWindow;
    const std::vector<MixerEvent>& events = log.events;
    Comparison result;
    const Offset offset = offsetIn(left, log, sounds);
    if (!offset.problem.empty()) {
        result.problems.push_back(offset.problem);
        return result;
    }

    // expect(FROM, TO, LETTER, WHAT): the windows wholly in [FROM, TO) of the
    // mixer's frames read LETTER.
    const auto expect = [&](size_t from, size_t to, char letter, const std::string& what) {
        from += offset.frames;
        to = std::min(to + offset.frames, recorded);
        const size_t first = (from + framesPerWindow - 1) / framesPerWindow;
        const size_t last = to / framesPerWindow; // one past
        for (size_t w = first; w < last; ++w) {
            ++result.windows;
            result.loud += letter != '_';
            if (heard[w] != letter) {
                std::ostringstream problem;
                problem << what << ": '" << heard.substr(first, last - first) << "' from frame "
                        << first * framesPerWindow << " of the recording, expected all '" << letter
                        << "'";
                result.problems.push_back(problem.str());
                return;
            }
        }
    };
    expect(0, events.empty() ? recorded : events.front().frame, '_', "before the first sound");
    for (size_t i = 0; i < events.size(); ++i) {
        const MixerEvent& event = events[i];
        const size_t end = i + 1 < events.size() ? events[i + 1].frame : recorded;
        const std::string at = " at frame " + std::to_string(event.frame);
        if (event.name.empty()) {
            expect(event.frame, end, '_', "after the halt" + at);
            continue;
        }
        const Sound* sound = soundNamed(sounds, event.name);
        if (sound == nullptr) {
            result.problems.push_back("the mixer started " + event.name + at +
                                      ", which is no sound known here");
            continue;
        }
        const size_t lead = event.frame + frames(sound->leadSeconds);
        const size_t over = event.frame + frames(sound->seconds);
        const std::string what = event.name + " started" + at;
        expect(event.frame, std::min(lead, end), leadLetter, what + ", its lead-in");
        expect(lead, std::min(over, end), sound->tone.letter, what);
        expect(over, end, '_', what + ", after its end");
    }
    return result;
}

Offset mixerOffset(const std::string& recordingPath, const MixerLog& log,
                   const std::vector<Sound>& sounds) {
    return offsetIn(leftChannel(recordingPath), log, sounds);
}

namespace {

struct HeardSound {
    char letter = '\0'; // '\0' while only its lead-in is heard
    double seconds = 0;
    size_t breaks = 0; // stretches within it where it was not heard
};

// The sounds in a score, each from its lead-in: its tone, however often
// silence breaks it, is one sound until the next lead-in. A lead-in broken
// by silence with no tone between is one lead-in, the program held in it;
// a sound may have lost its lead-in.
// Where each begins and ends is read off the timeline, which drops blips;
// its seconds are the score's windows of its lead-in and its tone.
std::vector<HeardSound> soundsIn(const std::string& score) {
    constexpr char lead = leadLetter;
    constexpr double windowSeconds = framesPerWindow / framesPerSecond;
    struct Span {
        HeardSound sound;
        size_t from, to; // windows
    };
    std::vector<Span> spans;
    for (const Segment& segment : timeline(score)) {
        const auto from = static_cast<size_t>(segment.start / windowSeconds + 0.5);
        const auto to =
            static_cast<size_t>((segment.start + segment.seconds) / windowSeconds + 0.5);
        if (segment.letter == '_') {
            continue;
        }
        Span* last = spans.empty() ? nullptr : &spans.back();
        if (segment.letter == lead) {
            if (last == nullptr || last->sound.letter != '\0') {
                spans.push_back({{}, from, to});
                last = &spans.back();
            }
            last->to = to;
        } else if (last != nullptr &&
                   (last->sound.letter == '\0' || last->sound.letter == segment.letter)) {
            last->sound.letter = segment.letter;
            last->to = to;
        } else {
            // Another tone with no lead-in before it: a new sound, its
            // lead-in not held. A server may drop the first moments of a
            // stream that starts, and of a sound that starts just as the
            // program is held still on a busy machine; that costs it a
            // break, and its seconds tell how much it lost.
            spans.push_back({{segment.letter, 0, 1}, from, to});
        }
    }
    std::vector<HeardSound> found;
    for (Span& span : spans) {
        // A break is a run of windows of anything else inside it: silence
        // where the program stood still, or a buffer the server went without
        // on a busy machine.
        size_t windows = 0;
        bool inBreak = false;
        for (size_t i = span.from; i < span.to && i < score.size(); ++i) {
            const char letter = score[i];
            const bool heard = letter == lead || letter == span.sound.letter;
            windows += heard;
            span.sound.breaks += !heard && !inBreak;
            inBreak = !heard;
        }
        span.sound.seconds = static_cast<double>(windows) * windowSeconds;
        found.push_back(span.sound);
    }
    return found;
}

} // namespace

std::string heard(const std::string& recordingPath, const MixerLog& log,
                  const std::vector<Sound>& sounds, std::string* details) {
    constexpr double shortest = 0.06;
    constexpr double tolerance = 0.06; // seconds: the windows a start and an end cut
    constexpr double perBreak = 0.1;
    // What the mixer put out of each sound it started, in seconds.
    std::vector<HeardSound> told;
    for (size_t i = log.lastDeviceFrom; i < log.events.size(); ++i) {
        const MixerEvent& event = log.events[i];
        const Sound* sound = event.name.empty() ? nullptr : soundNamed(sounds, event.name);
        if (sound == nullptr || sound->tone.hz <= 0) {
            continue;
        }
        double seconds = sound->seconds;
        if (i + 1 < log.events.size()) {
            const double until =
                static_cast<double>(log.events[i + 1].frame - event.frame) / framesPerSecond;
            seconds = std::min(seconds, until);
        }
        if (seconds >= shortest) {
            told.push_back({sound->tone.letter, seconds});
        }
    }
    const std::vector<HeardSound> found =
        soundsIn(scoreOf(leftChannel(recordingPath), tonesOf(sounds)));
    std::string text;
    for (size_t i = 0; i < std::max(told.size(), found.size()); ++i) {
        if (i >= found.size()) {
            text += '-';
        } else if (i >= told.size() || found[i].letter != told[i].letter) {
            text += '!';
        } else {
            // Its start and its end cost a window or two, where the sound
            // and the silence share one; each break as much again, and the
            // server may drop up to a buffer of its own as it starts again
            // (pipewire-pulse dropped up to 70 ms on a busy machine).
            const double more = found[i].seconds - told[i].seconds;
            const bool whole =
                more <= tolerance &&
                -more <= 2 * tolerance + perBreak * static_cast<double>(found[i].breaks);
            text +=
                whole
                    ? found[i].letter
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(found[i].letter)));
        }
        if (details != nullptr) {
            char line[96];
            std::snprintf(line, sizeof line, "%s%c %.2f s heard of %.2f",
                          details->empty() ? "" : ", ", i < found.size() ? found[i].letter : '-',
                          i < found.size() ? found[i].seconds : 0.0,
                          i < told.size() ? told[i].seconds : 0.0);
            *details += line;
        }
    }
    return text;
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
        std::snprintf(line, sizeof line, "%s%c %.2f+%.2f", text.empty() ? "" : ", ", segment.letter,
                      segment.start, segment.seconds);
        text += line;
    }
    return text;
}

} // namespace listen
