#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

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

bool openAudio() {
    silenceLibraries();
    // SDL would otherwise turn Ctrl+C and SIGTERM into quit events that
    // nobody reads, and the game could no longer be stopped from a terminal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Trafvex");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

// The worker owns the audio device and the music. Loading parses the file's
// header, which can take a while on a slow disk, so it never runs on the
// game's thread. Music is streamed: a file of any size costs the same memory.
[[noreturn]] void serve(Requests* requests) {
    const bool audio = openAudio();
    // Woken by the game's call, the worker must not take the CPU from the
    // caller before the call has returned: batch scheduling waives the
    // preemption on wake-up, and nothing else. Set after the device is open,
    // so that SDL's own audio thread keeps the ordinary policy.
    const sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &ordinary);
    Mix_Music* music = nullptr;
    Requests::Sound next;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(requests->lock);
            requests->wake.wait(hold, [&] { return requests->count != 0; });
            next = requests->waiting[requests->first];
            requests->first = (requests->first + 1) % Requests::most;
            --requests->count;
        }
        if (!audio) {
            continue; // no device: every sound is silence
        }
        Mix_HaltMusic();
        if (music != nullptr) {
            Mix_FreeMusic(music);
            music = nullptr;
        }
        if (!next.playable) {
            continue;
        }
        if (SDL_RWops* stream = openRegularFile(next.name)) {
            if (mixerCanTake(stream)) {
                music = Mix_LoadMUSType_RW(stream, MUS_WAV, SDL_TRUE);
            } else {
                SDL_RWclose(stream);
            }
        }
        // One loop means: play through once.
        if (music != nullptr && Mix_PlayMusic(music, 1) != 0) {
            Mix_FreeMusic(music);
            music = nullptr;
        }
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
