// The screens that hold the game still: each draws, flushes and then blocks
// in plain sleeps, so ticks, input and repaints wait until it returns.
// Called by the frame routine only.
#pragma once

// Red, then red beside yellow, then three greens, a second each; then the
// race may start (`start` = 1). Nothing is cleared in between.
void showStartLights();

// The final score on black for five seconds with the game-over sound, then
// the end of the program with status 0.
[[noreturn]] void showGameOver(char* buffer);

// After a collision that left lives: the crash sound over the unflushed
// scene, then "Learn to Drive!!" and the lives left for a second, then the
// music from its start (`crash` = 0).
void showCrashInterlude(char* buffer);
