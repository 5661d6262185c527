// A stand-in for the game's process, for the tests that check that sound
// never keeps it from ending:
//
//   sound_exit_helper exit-playing FILE   plays FILE, says "ready" once it plays, exit(0)
//   sound_exit_helper exit-pending FILE   plays FILE and calls exit(0) straight away
//   sound_exit_helper wait FILE           plays FILE, says "ready" once it plays, then
//                                         waits for whatever signal ends it
//
// "Once it plays" means, on the "disk" driver, once the recording has grown by
// a few hundred milliseconds; on other drivers, after a pause of that length.
#include "platform/sound.h"
#include "tests/tools/sound_listen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

bool waitUntilPlaying() {
    constexpr double playing = 0.3;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* recording = std::getenv("SDL_DISKAUDIOFILE");
    if (driver != nullptr && std::strcmp(driver, "disk") == 0 && recording != nullptr) {
        return listen::waitForFrames(recording, listen::frames(playing), 5);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(playing));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s exit-playing|exit-pending|wait FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    platform::PlaySoundA(argv[2], nullptr, platform::SND_ASYNC);
    if (mode == "exit-pending") {
        std::exit(0);
    }
    std::puts(waitUntilPlaying() ? "ready" : "not playing");
    std::fflush(stdout);
    if (mode == "exit-playing") {
        std::exit(0);
    }
    if (mode == "wait") {
        for (;;) {
            pause();
        }
    }
    return 2;
}
