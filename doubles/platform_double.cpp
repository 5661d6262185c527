#include "doubles/platform_double.h"

#include "platform/sleep.h"
#include "platform/sound.h"

std::vector<PlatformCall> platformCalls;
std::function<void()> onSleep;

namespace platform {

void PlaySoundA(const char* name, void* module, unsigned flags) {
    platformCalls.push_back({PlatformCall::Sound, name != nullptr ? name : "(null)", 0,
                             module == nullptr && flags == SND_ASYNC});
}

void Sleep(unsigned long milliseconds) {
    platformCalls.push_back({PlatformCall::Sleep, "", milliseconds, true});
    // The sleep is already in the list, so the hook can find it as the last entry. The test for an
    // empty hook matters because calling an empty std::function throws.
    if (onSleep) {
        onSleep();
    }
}

} // namespace platform

std::string describe(const std::vector<PlatformCall>& calls) {
    std::string text;
    for (const PlatformCall& call : calls) {
        text += text.empty() ? "" : ", ";
        text += call.kind == PlatformCall::Sound ? "sound " + call.sound
                                                 : "sleep " + std::to_string(call.milliseconds);
        text += call.asynchronous ? "" : " (not async)";
    }
    return text;
}
