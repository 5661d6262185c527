// Preloaded (LD_PRELOAD) into the real game, or into a test of the sound
// layer, so that a test can tell what the mixer was told to play from what a
// recording shows of it. It changes nothing the program does.
//
//   TRAFVEX_SOUND_LOG=PATH   a line when the audio device opens and when the
//       mixer closes it, and one for each time the mixer's music was stopped
//       or started, written at once, in order:
//         device BUFFER MS WAITED
//         closed FRAME MS WAITED
//         halt FRAME MS WAITED
//         start NAME FRAME MS WAITED
//       NAME is the base name of the file the music was loaded from; FRAME the
//       frames the mixer had put out before it, on its own clock (so the
//       first frame of a sound started there is at that frame of a recording
//       of the device, but for the silence the device put out before the
//       mixer took it over: a whole number of BUFFERs, the frames the device
//       asks the mixer for at a time); MS the time (std::chrono::steady_clock,
//       in milliseconds), and WAITED the milliseconds for which the thread
//       that logged the line had so far been ready to run but kept waiting for
//       a CPU (/proc/thread-self/schedstat), so that a test can tell the time
//       the sound layer took from the time the machine kept it waiting.
//
//   TRAFVEX_STOP_AT_CLOSE=1   the program stops itself (SIGSTOP) once the
//       mixer has closed the device and the line is logged; SIGCONT lets it go
//       on. A test so holds the game still from the moment the sound layer
//       has let go of a device it lost, however late the test looks.
//
// The frame is taken with the audio device locked, between two of its
// buffers, which is where the mixer makes the change: it is exact, however
// late the mixer's thread or the program's got the CPU.
#include "tests/helpers/cpu_wait.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int logFile() {
    static const int file = [] {
        const char* path = std::getenv("TRAFVEX_SOUND_LOG");
        return path == nullptr
                   ? -1
                   : open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    }();
    return file;
}

std::mutex namesLock;
std::map<const void*, std::string> streamNames; // SDL_RWops made from a FILE
std::map<const void*, std::string> musicNames;  // Mix_Music loaded from one

std::string nameIn(const std::map<const void*, std::string>& names, const void* key) {
    const std::lock_guard<std::mutex> hold(namesLock);
    const auto found = names.find(key);
    return found != names.end() ? found->second : "?";
}

std::atomic<unsigned long> framesOut{0};
std::atomic<SDL_AudioDeviceID> device{0};

void countFrames(void*, Uint8*, int bytes) {
    framesOut += static_cast<unsigned long>(bytes) / 4; // 16-bit stereo, as the game opens it
}

// One line of the log: `what`, a number, the time and this thread's wait for
// a CPU so far.
void logLine(const std::string& what, unsigned long number) {
    if (logFile() < 0) {
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    char line[320];
    const int length = std::snprintf(line, sizeof line, "%s %lu %.3f %.3f\n", what.c_str(), number,
                                     ms, cpu_wait::milliseconds());
    if (length > 0 && write(logFile(), line, std::strlen(line)) < 0) {
        // The log is only looked at: the program goes on.
    }
}

// Makes `change` and logs `what` at the mixer's frame then, with the device
// held still meanwhile.
template <typename Change> int logged(const std::string& what, Change change) {
    const SDL_AudioDeviceID id = device;
    if (id != 0) {
        SDL_LockAudioDevice(id);
    }
    const unsigned long frame = framesOut;
    const int result = change();
    if (id != 0) {
        SDL_UnlockAudioDevice(id);
    }
    if (result == 0) {
        logLine(what, frame);
    }
    return result;
}

std::string baseName(FILE* file) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) {
        return "?";
    }
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

extern "C" {

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* name, int capture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int changes) {
    using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    static const Open open = real<Open>("SDL_OpenAudioDevice");
    const SDL_AudioDeviceID id = open(name, capture, desired, obtained, changes);
    if (id != 0 && capture == 0) {
        device = id;
        logLine("device", (obtained != nullptr ? obtained : desired)->samples);
    }
    return id;
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    using Open = int (*)(int, Uint16, int, int);
    static const Open open = real<Open>("Mix_OpenAudio");
    const int result = open(frequency, format, channels, chunkSize);
    if (result == 0) {
        Mix_SetPostMix(countFrames, nullptr);
    }
    return result;
}

SDL_RWops* SDL_RWFromFP(FILE* file, SDL_bool autoClose) {
    using From = SDL_RWops* (*)(FILE*, SDL_bool);
    static const From from = real<From>("SDL_RWFromFP");
    SDL_RWops* stream = from(file, autoClose);
    if (stream != nullptr) {
        const std::lock_guard<std::mutex> hold(namesLock);
        streamNames[stream] = baseName(file);
    }
    return stream;
}

Mix_Music* Mix_LoadMUSType_RW(SDL_RWops* stream, Mix_MusicType type, int freeStream) {
    using Load = Mix_Music* (*)(SDL_RWops*, Mix_MusicType, int);
    static const Load load = real<Load>("Mix_LoadMUSType_RW");
    const std::string name = nameIn(streamNames, stream);
    Mix_Music* music = load(stream, type, freeStream);
    if (music != nullptr) {
        const std::lock_guard<std::mutex> hold(namesLock);
        musicNames[music] = name;
    }
    return music;
}

void Mix_CloseAudio() {
    using Close = void (*)();
    static const Close close = real<Close>("Mix_CloseAudio");
    const unsigned long frame = framesOut;
    device = 0;
    close();
    logLine("closed", frame);
    if (const char* stop = std::getenv("TRAFVEX_STOP_AT_CLOSE"); stop != nullptr && *stop == '1') {
        kill(getpid(), SIGSTOP);
    }
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    using Play = int (*)(Mix_Music*, int);
    static const Play play = real<Play>("Mix_PlayMusic");
    return logged("start " + nameIn(musicNames, music), [&] { return play(music, loops); });
}

int Mix_HaltMusic() {
    using Halt = int (*)();
    static const Halt halt = real<Halt>("Mix_HaltMusic");
    return logged("halt", [&] { return halt(); });
}

} // extern "C"
