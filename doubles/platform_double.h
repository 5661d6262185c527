// A recording stand-in for the platform's sound and sleep, linked in place of
// the real ones for tests of the frame routine: sounds are noted, sleeps are
// noted and return at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PlatformCall {
    enum Kind { Sound, Sleep } kind;
    std::string sound;          // Sound: the file name
    unsigned long milliseconds; // Sleep
    bool asynchronous = true;   // Sound: no module, and SND_ASYNC as the only flag
};

extern std::vector<PlatformCall> platformCalls;

// Called at the start of every sleep, after it is recorded: a test can look
// at the screen as the player would see it during the pause.
extern std::function<void()> onSleep;

// "sound song2.wav, sleep 1000, ..." for messages; a sound asked for in any
// other way than asynchronously reads "sound song2.wav (not async)".
std::string describe(const std::vector<PlatformCall>& calls);
