// The sound layer as the game relies on it, heard through SDL's own drivers:
// "disk" records what a player would hear, "dummy" plays into nothing, and a
// driver that does not exist stands for a machine without sound. A process
// opens one device, so each test runs in a process of its own, with the driver
// set by ctest (see sound_tests.cmake).
#include "platform/sound.h"
#include "sounds/wav_writer.h"
#include "tests/helpers/cpu_wait.h"
#include "tests/helpers/sound_child.h"
#include "tests/watchers/sound_listen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game calls from its frame routine, so a call must never hold a frame
// up. It takes microseconds; the bound is for a slow machine. What counts is
// the call's own time: running, or waiting for the file or the worker, but not
// waiting for a CPU that the rest of the machine had (see ownSeconds).
constexpr double promptSeconds = 0.1;

struct ToneFile {
    char letter;
    double hz;
    double seconds;
    listen::Tone tone() const { return {letter, hz}; }
};

// Pitches far enough apart that no tone, nor half a window of one, reads as
// another.
constexpr ToneFile toneA{'A', 400, 0.4};
constexpr ToneFile toneB{'B', 700, 5};
constexpr ToneFile toneC{'C', 1500, 0.5};
constexpr ToneFile marker{'P', 1000, 5}; // the good sound played between the bad ones
constexpr ToneFile toneH{'H', 2500, 2};  // the sound inside the odd WAV files

// A folder of its own for each test's files, removed afterwards.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "trafvex_sound_XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            dir_ = pattern;
        }
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool ok() const { return !dir_.empty(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

std::string tonePath(const Scratch& scratch, const ToneFile& tone) {
    return scratch.path(std::string("tone_") + tone.letter + ".wav");
}

// Writes the tones with the tests' own program for them (test_sounds).
bool makeTones(const Scratch& scratch, const std::vector<ToneFile>& tones) {
    for (const ToneFile& tone : tones) {
        if (!child::run({TEST_SOUNDS, "--tone", std::to_string(tone.hz),
                         std::to_string(tone.seconds), tonePath(scratch, tone)})) {
            return false;
        }
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The seconds `call` took, less those in which it was ready to run but the
// machine ran something else: what it costs the game's frame on a machine of
// its own, however busy this one is.
template <typename Call> double ownSeconds(Call call) {
    const double waitedBefore = cpu_wait::milliseconds();
    const auto start = std::chrono::steady_clock::now();
    call();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return took - (cpu_wait::milliseconds() - waitedBefore) / 1000;
}

// A call's own seconds (ownSeconds), as the bound holds them. A process's
// first call also starts the sound layer's threads: once a run, at its first
// sound, and under an emulator (the arm64 tests' qemu) a thread's start
// waits on the emulator's other threads, which on a busy machine wait for a
// CPU. That call is made and not held to the bound (0); every later one is.
bool calledBefore = false;
double secondsToCall(const char* name) {
    const double took =
        ownSeconds([&] { platform::PlaySoundA(name, nullptr, platform::SND_ASYNC); });
    return std::exchange(calledBefore, true) ? took : 0;
}

double secondsToCall(const std::string& name) {
    return secondsToCall(name.c_str());
}

// The process's resident memory, in kB.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

const char* driver() {
    const char* name = std::getenv("SDL_AUDIODRIVER");
    return name != nullptr ? name : "";
}

// The recording of the "disk" driver, fresh for this process.
std::string recording() {
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    if (path == nullptr) {
        return "";
    }
    std::remove(path);
    return path;
}

// A test that listens: SDL's "disk" driver records what is played into `out`,
// fresh for the test, the sound hook logs what the mixer was told into `log`
// (sound_hook.cpp, preloaded by ctest), and `scratch` holds the files the
// test plays. The test waits for what the mixer was told and for frames of
// the recording, never for a time, and judges the recording at the mixer's
// own frames: what it hears cannot depend on when the worker or the mixer got
// the CPU.
class Listening : public testing::Test {
  protected:
    void SetUp() override {
        if (std::strcmp(driver(), "disk") != 0 || std::getenv("TRAFVEX_SOUND_LOG") == nullptr) {
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE and the sound hook "
                            "(run it through ctest)";
        }
        out = recording();
        log = std::getenv("TRAFVEX_SOUND_LOG");
        std::remove(log.c_str()); // the sound hook makes it afresh at the first sound
        ASSERT_FALSE(out.empty());
        ASSERT_TRUE(scratch.ok());
    }

    // Waits until the mixer has been told `count` things in all (every
    // request stops the sound that plays, and a file that plays then starts);
    // the log so far. The bound is against a hang.
    std::vector<listen::MixerEvent> waitForEvents(size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<listen::MixerEvent> events = listen::mixerLog(log).events;
        while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            events = listen::mixerLog(log).events;
        }
        return events;
    }

    // Asks for `path`, then waits until the mixer has started it: the frame
    // at which it started (0 with a failure), and how long that took the
    // sound layer from the call's return, less what its worker spent waiting
    // for a CPU meanwhile (from the worker's previous line on).
    struct Start {
        size_t frame = 0;
        double ownSeconds = 0;
    };
    Start playAndWaitForStart(const std::string& path) {
        const size_t before = listen::mixerLog(log).events.size();
        EXPECT_LT(secondsToCall(path), promptSeconds);
        // From the call's return: the worker, woken in the call, may start
        // before it, and this thread may wait for a CPU after it.
        const double calledMs = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
        const std::vector<listen::MixerEvent> events = waitForEvents(before + 2);
        if (events.size() < before + 2 || events[before + 1].name != fs::path(path).filename()) {
            ADD_FAILURE() << "the mixer never started " << path;
            return {};
        }
        const listen::MixerEvent& started = events[before + 1];
        const double waitedBefore = before > 0 ? events[before - 1].waitedMs : 0;
        return {started.frame, (started.ms - calledMs - (started.waitedMs - waitedBefore)) / 1000};
    }

    // Waits until the recording holds the mixer's frames up to `frame`: as
    // many more of its own as the silence the device put out before the
    // mixer took it over (listen::mixerOffset, read once the first of
    // `sounds` shows), which a busy machine can lengthen by several buffers.
    // The bound is against a hang.
    bool waitForMixerFrames(size_t frame) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!offset.known && std::chrono::steady_clock::now() < deadline) {
            offset = listen::mixerOffset(out, listen::mixerLog(log), sounds);
            if (!offset.problem.empty()) {
                ADD_FAILURE() << offset.problem;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return offset.known && listen::waitForFrames(out, frame + offset.frames, 60);
    }

    std::string out;
    std::string log;
    Scratch scratch;
    std::vector<listen::Sound> sounds; // what the test plays, for waitForMixerFrames
    listen::Offset offset;
};

using SoundTimeline = Listening;
using SoundFileKinds = Listening;

listen::Sound sound(const Scratch& scratch, const ToneFile& tone) {
    return {fs::path(tonePath(scratch, tone)).filename(), tone.tone(), tone.seconds};
}

TEST_F(SoundTimeline, EachSoundPlaysOnceAndANewOneCutsTheOldOneOff) {
    ASSERT_TRUE(makeTones(scratch, {toneA, toneB, toneC}));
    sounds = {sound(scratch, toneA), sound(scratch, toneB), sound(scratch, toneC)};

    // A, then silence long after its end; B, and C before B is over.
    const size_t startA = playAndWaitForStart(tonePath(scratch, toneA)).frame;
    ASSERT_TRUE(waitForMixerFrames(startA + listen::frames(1.0)));
    const Start startB = playAndWaitForStart(tonePath(scratch, toneB));
    ASSERT_TRUE(waitForMixerFrames(startB.frame + listen::frames(1.0)));
    const Start startC = playAndWaitForStart(tonePath(scratch, toneC));
    ASSERT_TRUE(waitForMixerFrames(startC.frame + listen::frames(1.5)));
    // Each starts as soon as it is asked for (A's call opens the device too):
    // within a tenth of a second of the call, less the time the machine kept
    // the worker from a CPU.
    EXPECT_LT(startB.ownSeconds, 0.1);
    EXPECT_LT(startC.ownSeconds, 0.1);

    // Each once: the mixer was told nothing else.
    std::string told;
    for (const listen::MixerEvent& event : listen::mixerLog(log).events) {
        told += event.name.empty() ? "stop " : event.name + " ";
    }
    EXPECT_EQ(told, "stop tone_A.wav stop tone_B.wav stop tone_C.wav ");
    // And heard as told: A whole, then silence; B from its start until C's;
    // C whole, then silence (it does not come back).
    const listen::Comparison heard = listen::compare(out, listen::mixerLog(log), sounds);
    for (const std::string& problem : heard.problems) {
        ADD_FAILURE() << problem;
    }
    // Every window but those across a start or an end was judged.
    EXPECT_GE(heard.windows, listen::window(listen::frames(3.5)) - 8);
    EXPECT_GE(heard.loud, listen::window(listen::frames(toneA.seconds + 1.0 + toneC.seconds)) - 6);
}

// What stands under a name, and what a player hears once it is asked for.
struct Case {
    const char* what;
    std::string name;
    bool null = false;  // PlaySoundA(nullptr, ...)
    bool plays = false; // it must start; otherwise it must not (what it holds is in `sounds`)
};

TEST_F(SoundFileKinds, EveryCallReturnsPromptlyAndNoFileStopsTheSound) {
    ASSERT_TRUE(makeTones(scratch, {marker, toneH}));
    const std::string samples = readFile(tonePath(scratch, toneH)).substr(wav::headerBytes);
    const std::string halfSecond = samples.substr(0, 44100);
    const wav::Format pcm;

    const std::string unreadable = scratch.path("unreadable.wav");
    ASSERT_TRUE(wav::writeFile(unreadable, readFile(tonePath(scratch, toneH))));
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    ASSERT_EQ(mkdir(scratch.path("directory.wav").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(scratch.path("pipe.wav").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", scratch.path("zero.wav").c_str()), 0);
    ASSERT_EQ(symlink("/dev/urandom", scratch.path("urandom.wav").c_str()), 0);
    ASSERT_TRUE(wav::writeFile(scratch.path("empty.wav"), ""));
    ASSERT_TRUE(wav::writeFile(scratch.path("truncated.wav"),
                               wav::header(pcm, 100u << 20) + samples.substr(0, 26460))); // 0.3 s
    // Half a second of the H tone under a header that is wrong in one way.
    const auto writeMalformed = [&](const char* file, const wav::Format& format) {
        return wav::writeFile(scratch.path(file),
                              wav::header(format, halfSecond.size()) + halfSecond);
    };
    ASSERT_TRUE(writeMalformed("unknown_code.wav", {0x1234}));
    ASSERT_TRUE(writeMalformed("no_channels.wav", {1, 0}));
    ASSERT_TRUE(writeMalformed("256_channels.wav", {1, 256})); // SDL keeps the count in a byte
    ASSERT_TRUE(writeMalformed("absurd_rate.wav", {1, 1, 4000000000u}));
    ASSERT_TRUE(wav::writeFile(scratch.path("garbage.wav"), garbage(4096)));
    // 500 MB that start with the H tone and go on in silence: played only if
    // it is streamed, not loaded whole.
    constexpr off_t hugeBytes = off_t{500} << 20;
    ASSERT_TRUE(wav::writeFile(
        scratch.path("huge.wav"),
        wav::header(pcm, static_cast<uint32_t>(hugeBytes) - wav::headerBytes) + samples,
        hugeBytes));

    // Root reads a file whatever its mode says; then it simply plays.
    const bool root = geteuid() == 0;
    const std::vector<Case> cases = {
        {"missing file", scratch.path("missing.wav")},
        {"unreadable file", unreadable, false, root},
        {"directory", scratch.path("directory.wav")},
        {"named pipe with no writer", scratch.path("pipe.wav")},
        {"link to /dev/zero", scratch.path("zero.wav")},
        {"link to /dev/urandom", scratch.path("urandom.wav")},
        {"empty file", scratch.path("empty.wav")},
        {"unknown format code", scratch.path("unknown_code.wav")},
        {"zero channels", scratch.path("no_channels.wav")},
        {"256 channels", scratch.path("256_channels.wav")},
        {"absurd sample rate", scratch.path("absurd_rate.wav")},
        {"garbage bytes", scratch.path("garbage.wav")},
        {"500 MB WAV", scratch.path("huge.wav"), false, true},
        {"null name", "", true},
        {"name longer than any path", std::string(PATH_MAX + 10, 'a')},
    };
    // What may play, as far as the file goes: what is there of a truncated
    // WAV may play or not; once it is over, the rest of the promise is
    // silence, as after every file that does not play.
    const Case truncated{"truncated WAV", scratch.path("truncated.wav")};
    sounds = {
        sound(scratch, marker),
        {"unreadable.wav", toneH.tone(), toneH.seconds},
        {"truncated.wav", toneH.tone(), 0.3},
        {"huge.wav", toneH.tone(), toneH.seconds},
    };

    // Each case: the marker is playing, the case is asked for, and the marker
    // again once the mixer has put out half a second after the case's stop.
    // A worker stuck on the case would never start the marker again.
    const size_t span = listen::frames(0.5);
    ASSERT_TRUE(waitForMixerFrames(playAndWaitForStart(tonePath(scratch, marker)).frame + span));
    std::vector<Case> played = cases;
    played.push_back(truncated);
    for (const Case& test : played) {
        SCOPED_TRACE(test.what);
        const long residentBefore = residentKb();
        const size_t before = listen::mixerLog(log).events.size();
        EXPECT_LT(secondsToCall(test.null ? nullptr : test.name.c_str()), promptSeconds);
        const std::vector<listen::MixerEvent> events = waitForEvents(before + 1);
        ASSERT_GT(events.size(), before) << "the worker never took the request";
        ASSERT_TRUE(waitForMixerFrames(events[before].frame + span));
        // What a file costs is its header and a buffer, whatever its size.
        EXPECT_LT(residentKb() - residentBefore, 100 * 1024);
        const size_t markerAgain = playAndWaitForStart(tonePath(scratch, marker)).frame;
        ASSERT_TRUE(waitForMixerFrames(markerAgain + span));
        if (&test == &played.back()) {
            continue; // the truncated file: either
        }
        bool started = false;
        const std::vector<listen::MixerEvent> after = listen::mixerLog(log).events;
        for (size_t i = before; i + 2 < after.size(); ++i) { // up to the marker's stop and start
            started = started || !after[i].name.empty();
        }
        EXPECT_EQ(started, test.plays);
    }

    // Heard as the mixer was told: each case that started from its start,
    // and after a case that did not, silence until the marker again.
    const listen::Comparison heard = listen::compare(out, listen::mixerLog(log), sounds);
    for (const std::string& problem : heard.problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_GE(heard.loud, (cases.size() + 1) * (listen::window(span) - 1));
}

// No device ("dummy" plays into nothing, a missing driver cannot open one):
// the game goes on in silence.
TEST(SoundSilent, CallsReturnPromptlyAndThePlayGoesOn) {
    if (driver()[0] == '\0' || std::strcmp(driver(), "disk") == 0) {
        GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy or a driver that does not exist (run it "
                        "through ctest)";
    }
    Scratch scratch;
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(makeTones(scratch, {marker}));
    ASSERT_EQ(mkfifo(scratch.path("pipe.wav").c_str(), 0644), 0);
    constexpr off_t hugeBytes = off_t{500} << 20;
    ASSERT_TRUE(wav::writeFile(scratch.path("huge.wav"),
                               wav::header({}, static_cast<uint32_t>(hugeBytes) - wav::headerBytes),
                               hugeBytes));
    const std::string good = tonePath(scratch, marker);
    const std::string pipe = scratch.path("pipe.wav");
    const std::string huge = scratch.path("huge.wav");
    const std::vector<const char*> names = {good.c_str(), "no_such_sound.wav", nullptr,
                                            pipe.c_str(), huge.c_str(),        good.c_str()};
    for (const char* name : names) {
        SCOPED_TRACE(name != nullptr ? name : "null name");
        EXPECT_LT(secondsToCall(name), promptSeconds);
        // Give the worker each request on its own, as the game's frames would.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

// However the game ends, sound must not hold it up or change how it ends.
TEST(SoundExit, AProcessThatPlaysEndsAtOnceAndAsAsked) {
    struct Ending {
        const char* what;
        const char* mode; // of sound_exit_helper
        int signal;       // 0: the helper calls exit(0)
        int repeats;      // an exit racing the worker's start is tried a few times
    };
    const Ending endings[] = {
        {"exit(0) while it plays", "exit-playing", 0, 1},
        {"exit(0) while the request is pending", "exit-pending", 0, 5},
        {"SIGTERM while it plays", "wait", SIGTERM, 1},
        {"SIGINT while it plays", "wait", SIGINT, 1},
    };
    const char* const drivers[] = {"disk", "dummy", "no_such_driver"};
    Scratch scratch;
    ASSERT_TRUE(scratch.ok());
    int run = 0;
    for (const char* driverName : drivers) {
        for (const Ending& ending : endings) {
            for (int repeat = 0; repeat < ending.repeats; ++repeat) {
                SCOPED_TRACE(std::string(ending.what) + " on driver " + driverName);
                const std::string out = scratch.path("exit_" + std::to_string(++run) + ".raw");
                // The game's 41-second music: a process that waited for the end
                // of it would overrun the bound below, which is there against a
                // hang and leaves a busy machine room; one that ends at once
                // never comes near it.
                child::Process helper(
                    {SOUND_EXIT_HELPER, ending.mode, GAME_SONG},
                    {std::string("SDL_AUDIODRIVER=") + driverName, "SDL_DISKAUDIOFILE=" + out});
                ASSERT_GT(helper.pid(), 0);
                const bool pending = std::strcmp(ending.mode, "exit-pending") == 0;
                if (!pending) {
                    std::string line;
                    // Playing, not just waiting for its device: on the "disk"
                    // driver, its sound is in the recording.
                    ASSERT_TRUE(helper.readLine(line));
                    ASSERT_EQ(line, "ready");
                }
                if (ending.signal != 0) {
                    ASSERT_EQ(kill(helper.pid(), ending.signal), 0);
                }
                int status = 0;
                ASSERT_TRUE(helper.wait(status, 30)) << "still running after 30 s: killed";
                if (ending.signal != 0) {
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal)
                        << "wait status " << status;
                } else {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        << "wait status " << status;
                }
            }
        }
    }
}

} // namespace
