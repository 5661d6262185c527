#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// The sounds the game has asked for and the worker has not yet started, oldest
// first. Each is started in turn, and each stops the one before it, so a
// request that arrives while the worker is busy is still played, after what
// was asked before it: on a busy machine a crash asked for just before the
// music's restart starts late, but it starts. Only a worker held up far longer
// than the game ever waits between two sounds fills the queue; the oldest
// request then goes, as the ones after it would have cut it off at once.
struct Requests {
    struct Sound {
        bool playable = false; // false: just stop (null or over-long name)
        char name[PATH_MAX] = {};
    };
    static constexpr size_t most = 8;

    std::mutex lock;
    std::condition_variable wake;
    Sound waiting[most];
    size_t first = 0; // of the oldest waiting
    size_t count = 0;
};

// Opens `name` for streaming if it is a regular file. Anything else under the
// name (a named pipe, a device, a directory) would block or never end, so it
// is treated like a missing file. O_NONBLOCK keeps open() itself from waiting
// for a pipe's writer; regular files ignore it.
SDL_RWops* openRegularFile(const char* name) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        fclose(file);
    }
    return stream;
}

void ignoreMessage(void*, int, SDL_LogPriority, const char*) {}
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The game reports nothing, and neither may the libraries under it: SDL logs
// to stderr by default, and ALSA prints several lines for every missing card.
// ALSA's handler is set through the same shared library that SDL loads, if it
// is there at all.
void silenceLibraries() {
    SDL_LogSetOutputFunction(ignoreMessage, nullptr);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(ignoreAlsaMessage);
        }
    }
}

// SDL keeps a sound's channel count in a byte and divides by it while
// Mix_LoadMUS sets up the conversion, so a WAV whose "fmt " chunk claims 0
// channels (or any multiple of 256) kills the whole game with SIGFPE; and the
// mixer trusts a "smpl" chunk's count of loops, reading past the chunk. Such
// a file is refused here, before the mixer sees it. The chunks are walked the
// way the mixer walks them: no padding after odd lengths, a zero length ends
// the walk, and the last "fmt " chunk is the one that counts.
bool headersAreSafe(SDL_RWops* stream) {
    constexpr Uint32 formatChunk = 0x20746d66;  // "fmt ", read little-endian
    constexpr Uint32 samplerChunk = 0x6c706d73; // "smpl"
    // The mixer's WAV loader takes AIFF files too, and crashes on those with
    // no channels the same way; the game's sounds are WAV, so only a RIFF
    // WAVE file goes on.
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    const Uint32 riff = SDL_ReadLE32(stream);
    SDL_ReadLE32(stream); // the file's length
    const Uint32 wave = SDL_ReadLE32(stream);
    if (riff != 0x46464952 /* "RIFF" */ || wave != 0x45564157 /* "WAVE" */) {
        return false;
    }
    Uint16 channels = 1;
    for (;;) { // from the first chunk, just past "WAVE"
        const Uint32 type = SDL_ReadLE32(stream);
        Sint64 length = SDL_ReadLE32(stream);
        if (length == 0) {
            break; // also the end of the file
        }
        if (type == formatChunk && length >= 16) {
            SDL_ReadLE16(stream); // the format code
            channels = SDL_ReadLE16(stream);
            length -= 4;
        } else if (type == samplerChunk) {
            // The mixer reads the chunk's 36-byte header and as many 24-byte
            // loops as it claims, past its end if need be, and crashes.
            if (length < 36) {
                return false;
            }
            SDL_RWseek(stream, 28, RW_SEEK_CUR);
            const Uint32 loops = SDL_ReadLE32(stream);
            if (loops > (length - 36) / 24) {
                return false;
            }
            length -= 32;
        }
        if (SDL_RWseek(stream, length, RW_SEEK_CUR) < 0) {
            break;
        }
    }
    return channels % 256 != 0;
}

// Whether the mixer may be handed the stream; leaves it at its start.
bool mixerCanTake(SDL_RWops* stream) {
    const bool safe = headersAreSafe(stream);
    return SDL_RWseek(stream, 0, RW_SEEK_SET) == 0 && safe;
}

// Buffers the mixer has filled since the device opened. A device that is
// playing asks for one every 23 ms (1,024 frames), silence or not; one whose
// sound server went away asks for none.
std::atomic<unsigned long> buffersMixed{0};

void countBuffer(int, void*, int, void*) {
    buffersMixed.fetch_add(1, std::memory_order_relaxed);
}

// The device and the music playing on it: opened at the first sound, and
// again at the next sound after it was lost. A sound server can go away
// mid-game (restarted after an update, or to mend a Bluetooth headset) and
// come back, and SDL does not follow it. Under its pulseaudio back-end SDL
// says the device was removed, and goes on asking the mixer for buffers it
// drops; under its pipewire back-end it says nothing, and asks for no buffer
// again. A watcher looks for both, on a thread of its own: the game's call
// never waits for it, nor for the worker that plays.
class Device {
  public:
    // Stops what plays and starts `sound`, opening the device first if it is
    // not open (with no device, every sound is silence).
    void play(const Requests::Sound& sound) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!ready()) {
            return;
        }
        stopMusic();
        if (!sound.playable) {
            return;
        }
        if (SDL_RWops* stream = openRegularFile(sound.name)) {
            if (mixerCanTake(stream)) {
                music_ = Mix_LoadMUSType_RW(stream, MUS_WAV, SDL_TRUE);
            } else {
                SDL_RWclose(stream);
            }
        }
        // One loop means: play through once.
        if (music_ != nullptr && Mix_PlayMusic(music_, 1) != 0) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }

    // The watcher's loop: a look every `lookEvery`. A device SDL says was
    // removed is lost, and so is one that filled no buffer over `lostAfter`
    // looks in a row (a playing device fills one every 23 ms, silence or
    // not). Counting looks rather than time keeps a process held still
    // (stopped, or its machine asleep) from counting as lost: the mixer's
    // thread wakes with the watcher. A lost device is closed.
    [[noreturn]] void watch() {
        for (;;) {
            std::this_thread::sleep_for(lookEvery);
            const std::lock_guard<std::mutex> hold(lock_);
            if (!open_) {
                continue;
            }
            const unsigned long now = buffersMixed.load(std::memory_order_relaxed);
            stillLooks_ = now == lastSeen_ ? stillLooks_ + 1 : 0;
            lastSeen_ = now;
            if (removed() || stillLooks_ >= lostAfter) {
                close();
            }
        }
    }

  private:
    static constexpr auto lookEvery = std::chrono::milliseconds(100);
    static constexpr int lostAfter = 10;
    // The events are where SDL says a device was removed.
    static constexpr Uint32 subsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

    bool ready() {
        if (!open_) {
            open_ = open();
            lastSeen_ = buffersMixed.load(std::memory_order_relaxed);
            stillLooks_ = 0;
        }
        return open_;
    }

    static bool open() {
        silenceLibraries();
        // SDL would otherwise turn Ctrl+C and SIGTERM into quit events that
        // nobody reads, and the game could no longer be stopped from a
        // terminal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Trafvex");
        // SDL's audio thread takes the policy of the thread that opens the
        // device, and must keep the ordinary one: the worker's own is
        // batch (see serve) and goes back to it after.
        const sched_param ordinary{};
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
        bool opened = SDL_InitSubSystem(subsystems) == 0;
        if (opened && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(subsystems);
            opened = false;
        }
        if (opened) {
            Mix_RegisterEffect(MIX_CHANNEL_POST, countBuffer, nullptr, nullptr);
        }
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &ordinary);
        return opened;
    }

    void stopMusic() {
        Mix_HaltMusic();
        if (music_ != nullptr) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }

    void close() {
        stopMusic();
        Mix_CloseAudio();
        SDL_QuitSubSystem(subsystems);
        open_ = false;
    }

    // Whether SDL has said since the last look that the playing device was
    // removed. No one else reads SDL's events, so all are taken.
    static bool removed() {
        bool lost = false;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            lost = lost || (event.type == SDL_AUDIODEVICEREMOVED && event.adevice.iscapture == 0);
        }
        return lost;
    }

    std::mutex lock_; // the worker's and the watcher's, never the game's
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    unsigned long lastSeen_ = 0;
    int stillLooks_ = 0;
};

// The worker plays the sounds the game asks for, in turn. Loading parses the
// file's header, which can take a while on a slow disk, so it never runs on
// the game's thread. Music is streamed: a file of any size costs the same
// memory.
[[noreturn]] void serve(Requests* requests) {
    // Woken by the game's call, the worker must not take the CPU from the
    // caller before the call has returned: batch scheduling waives the
    // preemption on wake-up, and nothing else. The watcher, started from
    // here, is batch too.
    const sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &ordinary);
    // Never destroyed, as the requests: the threads may use it until exit.
    static Device* const device = new Device;
    try {
        std::thread([] { device->watch(); }).detach();
    } catch (const std::system_error&) {
        // No watcher: a lost device stays lost.
    }
    Requests::Sound next;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(requests->lock);
            requests->wake.wait(hold, [&] { return requests->count != 0; });
            next = requests->waiting[requests->first];
            requests->first = (requests->first + 1) % Requests::most;
            --requests->count;
        }
        device->play(next);
    }
}

// Made on the first call and never destroyed: exit() must not run a
// destructor under a worker that may still be waiting on this condition
// variable, and the worker is never joined, so nothing can hold up the exit.
Requests* startWorker() {
    auto* requests = new Requests;
    try {
        std::thread(serve, requests).detach();
    } catch (const std::system_error&) {
        // No thread, no sound: the queue fills and keeps the newest.
    }
    return requests;
}

} // namespace

void PlaySoundA(const char* name, void* /*module*/, unsigned /*flags*/) {
    static Requests* const requests = startWorker();
    {
        std::lock_guard<std::mutex> hold(requests->lock);
        if (requests->count == Requests::most) {
            requests->first = (requests->first + 1) % Requests::most;
            --requests->count;
        }
        Requests::Sound& sound =
            requests->waiting[(requests->first + requests->count++) % Requests::most];
        const size_t length = name != nullptr ? std::strlen(name) : 0;
        sound.playable = name != nullptr && length < sizeof sound.name;
        if (sound.playable) {
            std::memcpy(sound.name, name, length + 1);
        }
    }
    requests->wake.notify_one();
}

} // namespace platform
