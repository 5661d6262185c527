// What /proc tells of a process the watchers watch: whether it still runs, and
// whether its main thread waits where the game waits between two frames.
#pragma once

#include <sys/types.h>

namespace process {

// The state letter of PID (R, S, T, Z, ...), or 0 once it is gone.
char state(pid_t pid);

// Whether PID has ended: gone, or a zombie (it draws nothing more). A PID of
// 0 or less stands for no process, which never ends.
bool ended(pid_t pid);

// Whether the main thread of PID is blocked where the game waits between
// frames or pauses: in a sleep (the pauses), or in the toolkit's wait for the
// next event or timer. A frame is never halfway through its drawing or its
// trip to the X server there.
bool idle(pid_t pid);

// Stops PID (SIGSTOP) and returns once it is stopped, or has ended.
void stop(pid_t pid);

} // namespace process
