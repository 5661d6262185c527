// Hands arbitrary bytes to the sound layer as a sound file and plays it, the
// way the game would if a file under one of its sound names held those bytes.
//
// Each input is written to a fresh file that is then renamed to the one name
// the fuzzer plays, so the sound still streaming from the previous input keeps
// its own file until the layer lets it go. The layer's worker does the rest,
// asynchronously. Ordinary observers tell how far it got, so the layer needs
// no hook: inotify sees the worker open the file (it has taken the request)
// and close it (it refused the file, or could not load or start it), and
// SDL_mixer's own post-mix and music-finished callbacks tell when a music is
// heard and when it ends. An input is done once the mixer has decoded a few
// buffers of it, or all it could, or the worker has let it go. SDL's disk
// driver, writing with no delay into a pipe that is emptied at once, runs the
// mixer flat out.
//
// One case looks the same from outside whether the worker is still loading or
// the mixer has dropped the music unheard (as it does with a file cut short):
// open, never heard, never closed. After a short pause the next input goes
// ahead, and the worker's taking of the next request proves it was not stuck.
// Such an input is kept as last-unheard-input beside the crash files, since a
// fault that comes later is its doing, not the next input's.
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A bound on a hang, not a pace: the worker takes an input within
// milliseconds on a quiet machine, but on two cores beside two busy loops and
// the sanitizer suite it once took over five seconds. The fuzzer's own
// -timeout (fuzz/run.sh) is longer still, so that a stall is reported as what
// it is.
constexpr auto stallLimit = std::chrono::seconds(60);
// Mixer buffers of 1024 frames: about 0.2 s of sound decoded.
constexpr unsigned long buffersToDecode = 8;
// How long an input that is open but unheard is given. The worker loads any
// input the fuzzer makes within a few milliseconds.
constexpr auto unheardLimit = std::chrono::milliseconds(20);

std::string folder;  // private, removed at exit
std::string played;  // the name handed to the sound layer
std::string staging; // where the next input is written first
std::string unheardCopy = "last-unheard-input";

std::atomic<unsigned long> musicBuffers{0}; // buffers mixed while a music plays
std::atomic<unsigned long> musicsFinished{0};

// Runs on the audio thread, inside the mixer's lock, which SDL takes again
// without waiting.
void SDLCALL countBuffer(void*, Uint8*, int) {
    if (Mix_PlayingMusic() != 0) {
        musicBuffers.fetch_add(1, std::memory_order_relaxed);
    }
}

void SDLCALL countFinished() {
    musicsFinished.fetch_add(1, std::memory_order_relaxed);
}

// How the inputs ended, printed at exit: a run whose inputs are mostly let go
// or unheard never reaches the decoders.
struct Endings {
    unsigned long letGo = 0, finished = 0, decoded = 0, unheard = 0;
} endings;

void printEndings() {
    std::fprintf(stderr,
                 "sound_fuzzer: inputs let go by the worker %lu, played to their end %lu, "
                 "decoded for %lu buffers %lu, never heard %lu\n",
                 endings.letGo, endings.finished, buffersToDecode, endings.decoded,
                 endings.unheard);
}

int inotifyFd = -1;
int watched = -1; // the watch on the current input's file

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "sound_fuzzer: %s\n", what);
    std::abort();
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

void removeFolder() {
    if (!folder.empty()) {
        nftw(folder.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    }
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            close(fd);
            return false;
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return close(fd) == 0;
}

// What inotify has seen of the current input's file so far.
struct Seen {
    bool opened = false;
    bool closed = false;
};

// Reads the events that are there, waiting up to `waitMs` for the first one.
// Events of earlier inputs' watches are dropped.
void readEvents(Seen& seen, int waitMs) {
    pollfd ready{inotifyFd, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0) {
        return;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(inotifyFd, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->wd == watched) {
                seen.opened = seen.opened || (event->mask & IN_OPEN) != 0;
                seen.closed = seen.closed || (event->mask & IN_CLOSE_NOWRITE) != 0;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// The input becomes the file under the played name, watched from now on.
void placeInput(const uint8_t* data, size_t size) {
    if (!writeFile(staging, data, size) || rename(staging.c_str(), played.c_str()) != 0) {
        fail("cannot write the input file");
    }
    if (watched >= 0) {
        inotify_rm_watch(inotifyFd, watched); // the old file, which may still be open
    }
    watched = inotify_add_watch(inotifyFd, played.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    if (watched < 0) {
        fail("cannot watch the input file");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string prefixFlag = "-artifact_prefix=";
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], prefixFlag.c_str(), prefixFlag.size()) == 0) {
            unheardCopy = ((*argv)[i] + prefixFlag.size()) + unheardCopy;
        }
    }
    // What the disk driver writes goes down a pipe that a thread of the
    // fuzzer's own empties: the driver takes only a regular file or a pipe
    // (SDL 2.32 refuses /dev/null), and a file would fill the disk.
    int sink[2];
    if (pipe2(sink, O_CLOEXEC) != 0) {
        fail("no pipe for the sound");
    }
    std::thread([drain = sink[0]] {
        char bytes[65536];
        while (read(drain, bytes, sizeof bytes) > 0) {
        }
    }).detach();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", ("/proc/self/fd/" + std::to_string(sink[1])).c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/trafvex_sound_fuzzer_XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
        fail("cannot make a private folder");
    }
    folder = pattern;
    played = folder + "/sound.wav";
    staging = folder + "/next.wav";
    std::atexit(removeFolder);
    std::atexit(printEndings);

    inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0) {
        fail("no inotify");
    }

    // The first call starts the worker, which opens the device; the
    // callbacks can only be set on an open device.
    platform::PlaySoundA(nullptr, nullptr, platform::SND_ASYNC);
    const auto deadline = Clock::now() + stallLimit;
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        if (Clock::now() > deadline) {
            fail("the sound layer opened no audio device (is SDL's disk driver there?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Mix_SetPostMix(countBuffer, nullptr);
    Mix_HookMusicFinished(countFinished);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    placeInput(data, size);
    platform::PlaySoundA(played.c_str(), nullptr, platform::SND_ASYNC);

    const auto deadline = Clock::now() + stallLimit;
    Seen seen;
    while (!seen.opened) {
        readEvents(seen, 10);
        if (Clock::now() > deadline) {
            // Only after an unheard input can the worker still be busy.
            std::fprintf(stderr, "sound_fuzzer: the input it is stuck on is %s\n",
                         unheardCopy.c_str());
            fail("the worker never took the request");
        }
    }
    // The worker stopped and freed the previous sound before it opened this
    // file, so whatever is heard or ends from here on is this input.
    const auto opened = Clock::now();
    const unsigned long finishedBefore = musicsFinished.load();
    const unsigned long buffersBefore = musicBuffers.load();
    for (;;) {
        readEvents(seen, 0);
        if (seen.closed) {
            ++endings.letGo;
            return 0;
        }
        const unsigned long heard = musicBuffers.load() - buffersBefore;
        // The mixer says when a music ends, but not when it drops one that
        // stopped decoding.
        if (musicsFinished.load() != finishedBefore || (heard > 0 && Mix_PlayingMusic() == 0)) {
            ++endings.finished;
            return 0;
        }
        if (heard >= buffersToDecode) {
            ++endings.decoded;
            return 0;
        }
        if (heard == 0 && Clock::now() - opened > unheardLimit) {
            ++endings.unheard;
            writeFile(unheardCopy, data, size);
            return 0;
        }
        if (Clock::now() > deadline) {
            fail("the mixer stopped mixing while the input played");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}
