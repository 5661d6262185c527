#include "sounds/game_sounds.h"

#include "sounds/names.h"
#include "sounds/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace game_sounds {
namespace {

constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<float>; // mono, -1 to 1

// A fixed-seed noise source, so that the files are the same on every build.
struct Noise {
    uint32_t state = 0x2545f491u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

float square(double phase) {
    return std::fmod(phase, 1.0) < 0.5 ? 1.0f : -1.0f;
}

float triangle(double phase) {
    const double p = std::fmod(phase, 1.0);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

// Adds one note to `mix`: a waveform with a short attack and a decay, so that
// repeated notes stay distinct.
template <typename Wave>
void addNote(Samples& mix, double startSeconds, double seconds, double hz, float level, Wave wave) {
    const size_t first = static_cast<size_t>(startSeconds * rate);
    const size_t count = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::fmin(1.0, t / 0.005);
        const double release = std::fmin(1.0, (seconds - t) / 0.02);
        const double envelope = attack * release * std::exp(-2.5 * t);
        mix[first + i] += static_cast<float>(level * envelope) * wave(hz * t);
    }
}

// About 41 seconds: 24 bars at 140 beats a minute, a lead over a bass line and
// a hi-hat, on a four-chord progression (Am, F, C, G) that loops cleanly.
Samples music() {
    constexpr double beat = 60.0 / 140.0;
    constexpr int bars = 24;
    Samples mix(static_cast<size_t>(bars * 4 * beat * rate) + 1, 0.0f);
    const int roots[4] = {-12, -16, -9, -14}; // A3, F3, C4, G3 (from A4)
    const int chord[4][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};
    const int melody[8] = {0, 2, 1, 2, 0, 1, 2, 1}; // chord tones, eighth notes
    Noise noise;
    for (int bar = 0; bar < bars; ++bar) {
        const int step = bar % 4;
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            const double hz = noteHz(roots[step] - 12 + (b % 2 == 1 ? 7 : 0));
            addNote(mix, barStart + b * beat, beat * 0.9, hz, 0.30f, triangle);
        }
        for (int e = 0; e < 8; ++e) {
            int tone = chord[step][melody[(e + bar) % 8]];
            if (bar % 8 >= 4 && e % 4 == 3) {
                tone += 12; // a lift in the second half of each eight bars
            }
            addNote(mix, barStart + e * beat / 2, beat / 2 * 0.8, noteHz(roots[step] + 12 + tone),
                    0.12f, square);
        }
        for (int e = 0; e < 8; ++e) {
            const size_t first = static_cast<size_t>((barStart + e * beat / 2) * rate);
            for (size_t i = 0; i < rate / 40 && first + i < mix.size(); ++i) {
                mix[first + i] += 0.06f * std::exp(-static_cast<float>(i) / 300.0f) * noise.next();
            }
        }
    }
    return mix;
}

// Just under a second: a burst of noise over a falling thump.
Samples crashSound() {
    Samples mix(static_cast<size_t>(0.9 * rate), 0.0f);
    Noise noise;
    float smooth = 0.0f;
    double phase = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        smooth += 0.35f * (noise.next() - smooth); // a little low-pass: grit, not hiss
        phase += (40.0 + 120.0 * std::exp(-6.0 * t)) / rate;
        const double envelope = std::exp(-5.0 * t) * std::fmin(1.0, t / 0.002);
        mix[i] = static_cast<float>(envelope * (0.8 * smooth + 0.5 * std::sin(2 * pi * phase)));
    }
    return mix;
}

// About two and a half seconds: a falling four-note phrase ending on a low chord.
Samples gameOverSound() {
    Samples mix(static_cast<size_t>(2.6 * rate), 0.0f);
    const int notes[4] = {-2, -5, -9, -14}; // G4, E4, C4, G3
    for (int i = 0; i < 4; ++i) {
        addNote(mix, i * 0.3, 0.28, noteHz(notes[i]), 0.25f, square);
    }
    for (int tone : {-21, -17, -14}) { // C3, E3, G3
        addNote(mix, 1.2, 1.4, noteHz(tone), 0.25f, triangle);
    }
    return mix;
}

// The whole WAV file of a synthesised sound.
template <Samples (*synthesise)()> std::string wavFile() {
    return wav::file({1, 1, rate, 16}, wav::pcm16(synthesise()));
}

} // namespace

const std::array<Sound, 3>& sounds() {
    static const std::array<Sound, 3> all = {{{sound_names::music, wavFile<music>},
                                              {sound_names::crash, wavFile<crashSound>},
                                              {sound_names::gameOver, wavFile<gameOverSound>}}};
    return all;
}

} // namespace game_sounds
