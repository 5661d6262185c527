// A stand-in for the game's process, for the tests that check that sound
// never keeps it from ending:
//
//   sound_exit_helper exit-playing FILE   plays FILE, says "ready" once it plays, exit(0)
//   sound_exit_helper exit-pending FILE   plays FILE and calls exit(0) straight away
//   sound_exit_helper wait FILE           plays FILE, says "ready" once it plays, then
//                                         waits for whatever signal ends it
//
// "Once it plays" means, on the "disk" driver, once the recording holds a
// tenth of a second of sound (however long the device put out silence before
// the mixer took it over, and however late its thread ran); on other
// drivers, after a pause of a few hundred milliseconds.
#include "platform/sound.h"
#include "tests/watchers/sound_listen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

bool waitUntilPlaying() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* recording = std::getenv("SDL_DISKAUDIOFILE");
    if (driver != nullptr && std::strcmp(driver, "disk") == 0 && recording != nullptr) {
        // Five 20 ms windows that are not silence; the bound is against a hang.
        constexpr size_t loudWindows = 5;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string heard = listen::score(recording, {});
            if (heard.size() - std::count(heard.begin(), heard.end(), '_') >= loudWindows) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
