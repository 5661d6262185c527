// Sound playback: one sound at a time, by WAV file name.
//
// The game names its sounds and forgets them; this layer owns everything else
// (the audio device, decoding, the worker that does the slow parts).
#pragma once

namespace platform {

// The only flag the game uses: play in the background and return at once.
constexpr unsigned SND_ASYNC = 1;

// Called by main() for the music and by the frame routine for the crash and
// game-over sounds and the music's restart.
//
// Stops whatever is playing and starts `name` (a WAV file, relative to the
// working directory) once, not looped. Returns within microseconds whatever
// stands under the name: opening and decoding happen on a worker thread, and a
// file that cannot be played (missing, not a regular file, not a WAV) leaves
// silence. Nothing is reported. A null name just stops the sound. `module` must
// be null and `flags` SND_ASYNC; playback is always asynchronous.
// Where the sound server goes away and comes back mid-game, the first call
// after it is back is heard.
//
// The Windows build hands the call to winmm's PlaySoundA unchanged, and what
// plays is the system's affair: for a name it cannot find, Windows plays its
// default sound (the flags hold no SND_NODEFAULT).
void PlaySoundA(const char* name, void* module, unsigned flags);

} // namespace platform
