// The sound layer as the game relies on it, heard through SDL's own drivers:
// "disk" records what a player would hear, "dummy" plays into nothing, and a
// driver that does not exist stands for a machine without sound. A process
// opens one device, so each test runs in a process of its own, with the driver
// set by ctest (see sound_tests.cmake).
#include "platform/sound.h"
#include "tests/tools/sound_child.h"
#include "tests/tools/sound_listen.h"
#include "tools/wav_writer.h"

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
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game calls from its frame routine, so a call must never hold a frame
// up. It takes microseconds; the bound is for a loaded, shared machine.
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
constexpr ToneFile probe{'P', 1000, 5}; // the good sound played between the bad ones
constexpr ToneFile toneH{'H', 2500, 2}; // the sound inside the odd WAV files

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

// Writes the tones with the game's own sound tool.
bool makeTones(const Scratch& scratch, const std::vector<ToneFile>& tones) {
    for (const ToneFile& tone : tones) {
        if (!child::run({MAKE_SOUNDS, "--tone", std::to_string(tone.hz),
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

double secondsToCall(const char* name) {
    const auto start = std::chrono::steady_clock::now();
    platform::PlaySoundA(name, nullptr, platform::SND_ASYNC);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

double seconds(size_t frames) {
    return static_cast<double>(frames) / listen::framesPerSecond;
}

const listen::Segment* find(const std::vector<listen::Segment>& timeline, char letter) {
    for (const listen::Segment& segment : timeline) {
        if (segment.letter == letter) {
            return &segment;
        }
    }
    return nullptr;
}

// A test that listens: SDL's "disk" driver records what is played into `out`,
// fresh for the test, and `scratch` holds the files the test plays.
class Listening : public testing::Test {
  protected:
    void SetUp() override {
        if (std::strcmp(driver(), "disk") != 0) {
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE (run it through "
                            "ctest)";
        }
        out = recording();
        ASSERT_FALSE(out.empty());
        ASSERT_TRUE(scratch.ok());
    }

    std::string out;
    Scratch scratch;
};

using SoundTimeline = Listening;
using SoundFileKinds = Listening;

TEST_F(SoundTimeline, EachSoundPlaysOnceAndANewOneCutsTheOldOneOff) {
    ASSERT_TRUE(makeTones(scratch, {toneA, toneB, toneC}));

    // A, then silence long after its end; B, and C before B is over.
    EXPECT_LT(secondsToCall(tonePath(scratch, toneA)), promptSeconds);
    ASSERT_TRUE(listen::waitForFrames(out, listen::frames(1.0)));
    const size_t startB = listen::framesWritten(out);
    EXPECT_LT(secondsToCall(tonePath(scratch, toneB)), promptSeconds);
    ASSERT_TRUE(listen::waitForFrames(out, startB + listen::frames(1.0)));
    const size_t startC = listen::framesWritten(out);
    EXPECT_LT(secondsToCall(tonePath(scratch, toneC)), promptSeconds);
    ASSERT_TRUE(listen::waitForFrames(out, startC + listen::frames(1.5)));

    const std::vector<listen::Segment> heard =
        listen::timeline(listen::score(out, {toneA.tone(), toneB.tone(), toneC.tone()}));
    std::string order = listen::letters(heard);
    order.erase(0, order.find_first_not_of('_')); // the device may open before A starts
    ASSERT_EQ(order, "A_BC_") << listen::describe(heard);

    const listen::Segment& a = *find(heard, 'A');
    const listen::Segment& b = *find(heard, 'B');
    const listen::Segment& c = *find(heard, 'C');
    EXPECT_NEAR(a.seconds, toneA.seconds, 0.06) << listen::describe(heard);
    // Each sound starts when it is asked for, and B stops where C starts.
    EXPECT_NEAR(b.start, seconds(startB), 0.2) << listen::describe(heard);
    EXPECT_NEAR(c.start, seconds(startC), 0.2) << listen::describe(heard);
    EXPECT_NEAR(b.start + b.seconds, c.start, 0.25) << listen::describe(heard);
    EXPECT_NEAR(c.seconds, toneC.seconds, 0.06) << listen::describe(heard);
    EXPECT_GT(heard.back().seconds, 0.8) << "C must not come back: " << listen::describe(heard);
}

// What stands under a name, and what a player hears once it is asked for.
struct Case {
    const char* what;
    std::string name;
    bool null = false;    // PlaySoundA(nullptr, ...)
    std::string allowed;  // the letters that may be heard once the worker has it
    char required = '\0'; // a letter that must be heard for most of that time
};

TEST_F(SoundFileKinds, EveryCallReturnsPromptlyAndNoFileStopsTheSound) {
    ASSERT_TRUE(makeTones(scratch, {probe, toneH}));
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
        {"missing file", scratch.path("missing.wav"), false, "_"},
        {"unreadable file", unreadable, false, root ? "H" : "_", root ? 'H' : '\0'},
        {"directory", scratch.path("directory.wav"), false, "_"},
        {"named pipe with no writer", scratch.path("pipe.wav"), false, "_"},
        {"link to /dev/zero", scratch.path("zero.wav"), false, "_"},
        {"link to /dev/urandom", scratch.path("urandom.wav"), false, "_"},
        {"empty file", scratch.path("empty.wav"), false, "_"},
        // What is there may play; the rest of the promise is silence.
        {"truncated WAV", scratch.path("truncated.wav"), false, "H_"},
        {"unknown format code", scratch.path("unknown_code.wav"), false, "_"},
        {"zero channels", scratch.path("no_channels.wav"), false, "_"},
        {"256 channels", scratch.path("256_channels.wav"), false, "_"},
        {"absurd sample rate", scratch.path("absurd_rate.wav"), false, "_"},
        {"garbage bytes", scratch.path("garbage.wav"), false, "_"},
        {"500 MB WAV", scratch.path("huge.wav"), false, "H", 'H'},
        {"null name", "", true, "_"},
        {"name longer than any path", std::string(PATH_MAX + 10, 'a'), false, "_"},
    };

    // Each case: the probe is playing, the case is asked for, and the probe
    // again once the worker has had time for the case. A worker stuck on the
    // case would leave the probe unheard.
    const size_t span = listen::frames(0.5);
    const size_t settle = listen::window(listen::frames(0.2)); // windows for the worker to switch
    EXPECT_LT(secondsToCall(tonePath(scratch, probe)), promptSeconds);
    ASSERT_TRUE(listen::waitForFrames(out, span));
    struct Mark {
        size_t asked;      // frame at which the case was asked for
        size_t probeAgain; // frame at which the probe was asked for again
        long residentGrowthKb;
    };
    std::vector<Mark> marks;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const long residentBefore = residentKb();
        const size_t asked = listen::framesWritten(out);
        EXPECT_LT(secondsToCall(test.null ? nullptr : test.name.c_str()), promptSeconds);
        ASSERT_TRUE(listen::waitForFrames(out, asked + span));
        const long growth = residentKb() - residentBefore;
        const size_t probeAgain = listen::framesWritten(out);
        EXPECT_LT(secondsToCall(tonePath(scratch, probe)), promptSeconds);
        ASSERT_TRUE(listen::waitForFrames(out, probeAgain + span));
        marks.push_back({asked, probeAgain, growth});
    }

    const std::string score = listen::score(out, {probe.tone(), toneH.tone()});
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& test = cases[i];
        const Mark& mark = marks[i];
        SCOPED_TRACE(test.what);
        // What a file costs is its header and a buffer, whatever its size.
        EXPECT_LT(mark.residentGrowthKb, 100 * 1024);

        const size_t from = listen::window(mark.asked) + settle;
        const size_t to = listen::window(mark.probeAgain);
        ASSERT_LT(from, to);
        ASSERT_LE(to, score.size());
        const std::string afterCase = score.substr(from, to - from);
        // '?' is a window in which one sound gives way to another.
        const size_t unclear =
            static_cast<size_t>(std::count(afterCase.begin(), afterCase.end(), '?'));
        const size_t unexpected = afterCase.find_first_not_of(test.allowed + '?');
        EXPECT_EQ(unexpected, std::string::npos)
            << "heard " << afterCase << ", allowed: " << test.allowed;
        EXPECT_LE(unclear, 2u) << afterCase;
        if (test.required != '\0') {
            const size_t required =
                static_cast<size_t>(std::count(afterCase.begin(), afterCase.end(), test.required));
            EXPECT_GE(required * 2, afterCase.size()) << afterCase;
        }

        const size_t probeFrom = listen::window(mark.probeAgain) + settle;
        const size_t probeTo = listen::window(mark.probeAgain + span);
        ASSERT_LE(probeTo, score.size());
        const std::string afterProbe = score.substr(probeFrom, probeTo - probeFrom);
        const size_t probeHeard =
            static_cast<size_t>(std::count(afterProbe.begin(), afterProbe.end(), probe.letter));
        EXPECT_GE(probeHeard * 10, afterProbe.size() * 8) << "the probe after it: " << afterProbe;
    }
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
    ASSERT_TRUE(makeTones(scratch, {probe}));
    ASSERT_EQ(mkfifo(scratch.path("pipe.wav").c_str(), 0644), 0);
    constexpr off_t hugeBytes = off_t{500} << 20;
    ASSERT_TRUE(wav::writeFile(scratch.path("huge.wav"),
                               wav::header({}, static_cast<uint32_t>(hugeBytes) - wav::headerBytes),
                               hugeBytes));
    const std::string good = tonePath(scratch, probe);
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
                // The game's 41-second music: a process that waited for the end of
                // it would overrun the bound below by far.
                child::Process helper(
                    {SOUND_EXIT_HELPER, ending.mode, GAME_SONG},
                    {std::string("SDL_AUDIODRIVER=") + driverName, "SDL_DISKAUDIOFILE=" + out});
                ASSERT_GT(helper.pid(), 0);
                const bool pending = std::strcmp(ending.mode, "exit-pending") == 0;
                if (!pending) {
                    std::string line;
                    ASSERT_TRUE(helper.readLine(line));
                    ASSERT_EQ(line, "ready");
                }
                if (ending.signal != 0) {
                    ASSERT_EQ(kill(helper.pid(), ending.signal), 0);
                }
                int status = 0;
                ASSERT_TRUE(helper.wait(status, 10)) << "still running after 10 s: killed";
                if (ending.signal != 0) {
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal)
                        << "wait status " << status;
                } else {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        << "wait status " << status;
                }
                if (std::strcmp(driverName, "disk") == 0 && !pending) {
                    // It was playing, not just waiting for its device.
                    const std::string score = listen::score(out, {});
                    EXPECT_GE(score.size() - std::count(score.begin(), score.end(), '_'), 5u)
                        << score;
                }
            }
        }
    }
}

} // namespace
