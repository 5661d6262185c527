// The names the game asks for its sounds by, the files in the folder it starts
// in (or in the browser, in the program's own file system).
#pragma once

namespace sound_names {

constexpr const char* music = "song2.wav";       // from the start, and again after each crash
constexpr const char* crash = "car_crash.wav";   // at each collision
constexpr const char* gameOver = "gameover.wav"; // as the last life is lost

} // namespace sound_names
