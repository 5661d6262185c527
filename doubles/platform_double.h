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
};

extern std::vector<PlatformCall> platformCalls;

// Called at the start of every sleep, after it is recorded: a test can look
// at the screen as the player would see it during the pause.
extern std::function<void()> onSleep;

// "sound song2.wav, sleep 1000, ..." for messages.
std::string describe(const std::vector<PlatformCall>& calls);
