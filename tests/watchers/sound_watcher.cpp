// What a recording of the game's sound holds, for the tests of the real
// binary: raw signed 16-bit audio, as SDL's disk driver (or ALSA's file
// plugin, under Wine, or parec from a sound server's monitor) wrote it.
//
//   sound_watcher starts SOUND.raw LEAD_HZ L=HZ...
//                      print one letter L per start of a test tone, in order:
//                      each begins with a lead-in at LEAD_HZ (test_sounds
//                      --tone), so a restart shows even where no silence came
//                      before it; '?' for a lead-in with no tone after it, or a
//                      tone heard again with no lead-in before it
//   sound_watcher started LOG NAME=L...
//                      print one letter L per sound the mixer started, in
//                      order, as the sound hook logged them (sound_hook.cpp);
//                      '?' for a file named in no NAME=L, nothing for one
//                      named NAME=_ (a file of silence)
//   sound_watcher compare LOG SOUND.raw LEAD_HZ LEAD_SECONDS NAME=L:HZ:SECONDS...
//                      whether the recording sounds at each of the mixer's
//                      frames as the log says it was told (listen::compare):
//                      print how many 20 ms windows that judged, or what
//                      differs, and then exit with 1; also 1 when no window
//                      with a sound in it could be judged. NAME=_:0:0 is a
//                      file of silence
//   sound_watcher heard LOG SOUND.raw LEAD_HZ LEAD_SECONDS NAME=L:HZ:SECONDS...
//                      for a recording of a device that plays on while the
//                      program is held still (a sound server's monitor, read
//                      as parec writes it), the sounds the mixer started on
//                      the device it opened last as the recording holds them
//                      (listen::heard): print one letter per sound, in order,
//                      in lower case where less or more of it is heard than
//                      the mixer put out (on stderr, the seconds of each)
//   sound_watcher peak SOUND.raw
//                      print the loudest sample (0 to 32768)
#include "tests/watchers/sound_listen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int peak(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        std::perror(path);
        return 1;
    }
    int loudest = 0;
    unsigned char sample[2];
    while (std::fread(sample, 1, 2, in) == 2) {
        const int value = static_cast<int16_t>(sample[0] | sample[1] << 8);
        loudest = std::max(loudest, std::abs(value));
    }
    std::fclose(in);
    std::printf("%d\n", loudest);
    return 0;
}

// The tones named L=HZ, in `known`; false (with a message) for any other word.
bool readTones(int count, char** wanted, std::vector<listen::Tone>& known) {
    for (int i = 0; i < count; ++i) {
        if (std::strlen(wanted[i]) < 3 || wanted[i][1] != '=') {
            std::fprintf(stderr, "sound_watcher: a tone is LETTER=HZ, not %s\n", wanted[i]);
            return false;
        }
        known.push_back({wanted[i][0], std::atof(wanted[i] + 2)});
    }
    return true;
}

int starts(const char* path, double leadHz, int count, char** wanted) {
    constexpr char lead = '^';
    std::vector<listen::Tone> known{{lead, leadHz}};
    if (!readTones(count, wanted, known)) {
        return 2;
    }
    const std::string heard = listen::letters(listen::timeline(listen::score(path, known)));
    std::string out;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] == '_') {
            continue;
        }
        const bool started = heard[i] == lead;
        const char tone = started && i + 1 < heard.size() ? heard[i + 1] : '_';
        if (started && tone != '_' && tone != lead) {
            out += tone;
            ++i;
        } else {
            out += '?';
        }
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

// NAME=L or NAME=L:HZ:SECONDS: the name, and what follows the '='.
bool splitName(const char* word, std::string& name, std::string& rest) {
    const char* equals = std::strrchr(word, '=');
    if (equals == nullptr || equals == word || equals[1] == '\0') {
        std::fprintf(stderr, "sound_watcher: expected NAME=..., not %s\n", word);
        return false;
    }
    name.assign(word, equals);
    rest = equals + 1;
    return true;
}

int started(const char* log, int count, char** named) {
    std::map<std::string, char> letters;
    for (int i = 0; i < count; ++i) {
        std::string name, rest;
        if (!splitName(named[i], name, rest)) {
            return 2;
        }
        letters[name] = rest[0];
    }
    std::string out;
    for (const listen::MixerEvent& event : listen::mixerLog(log).events) {
        if (event.name.empty()) {
            continue;
        }
        const auto known = letters.find(event.name);
        const char letter = known != letters.end() ? known->second : '?';
        if (letter != '_') {
            out += letter;
        }
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

// NAME=L:HZ:SECONDS words, NAME=_:0:0 a file of silence, as `sounds`.
bool readSounds(double leadHz, double leadSeconds, int count, char** named,
                std::vector<listen::Sound>& sounds) {
    for (int i = 0; i < count; ++i) {
        std::string name, rest;
        char letter = '\0';
        double hz = 0, seconds = 0;
        if (!splitName(named[i], name, rest) ||
            std::sscanf(rest.c_str(), "%c:%lf:%lf", &letter, &hz, &seconds) != 3) {
            std::fprintf(stderr, "sound_watcher: a sound is NAME=L:HZ:SECONDS, not %s\n", named[i]);
            return false;
        }
        if (letter == '_') {
            sounds.push_back({name, {letter, 0}, 0});
        } else {
            sounds.push_back({name, {letter, hz}, seconds, leadHz, leadSeconds});
        }
    }
    return true;
}

int heard(const char* log, const char* recording, double leadHz, double leadSeconds, int count,
          char** named) {
    std::vector<listen::Sound> sounds;
    if (!readSounds(leadHz, leadSeconds, count, named, sounds)) {
        return 2;
    }
    std::string details;
    const std::string letters = listen::heard(recording, listen::mixerLog(log), sounds, &details);
    std::printf("%s\n", letters.c_str());
    std::fprintf(stderr, "%s\n", details.c_str());
    return 0;
}

int compare(const char* log, const char* recording, double leadHz, double leadSeconds, int count,
            char** named) {
    std::vector<listen::Sound> sounds;
    if (!readSounds(leadHz, leadSeconds, count, named, sounds)) {
        return 2;
    }
    const listen::Comparison result = listen::compare(recording, listen::mixerLog(log), sounds);
    for (const std::string& problem : result.problems) {
        std::printf("%s\n", problem.c_str());
    }
    if (result.loud == 0) {
        std::printf("no window of any sound could be judged (%zu of silence)\n", result.windows);
    }
    if (!result.problems.empty() || result.loud == 0) {
        return 1;
    }
    std::printf("%zu windows as the mixer was told, %zu of them of a sound\n", result.windows,
                result.loud);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "starts" && argc >= 5) {
        return starts(argv[2], std::atof(argv[3]), argc - 4, argv + 4);
    }
    if (command == "started" && argc >= 3) {
        return started(argv[2], argc - 3, argv + 3);
    }
    if (command == "compare" && argc >= 7) {
        return compare(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]), argc - 6,
                       argv + 6);
    }
    if (command == "heard" && argc >= 7) {
        return heard(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]), argc - 6, argv + 6);
    }
    if (command == "peak" && argc == 3) {
        return peak(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: sound_watcher starts SOUND.raw LEAD_HZ L=HZ... | started LOG NAME=L... | "
                 "compare|heard LOG SOUND.raw LEAD_HZ LEAD_SECONDS NAME=L:HZ:SECONDS... | "
                 "peak SOUND.raw\n");
    return 2;
}
