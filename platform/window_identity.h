// What the desktop knows the game's window by, where the toolkit does not
// give it: its class (which ties it to the game's menu entry), its process
// and its icon.
#pragma once

namespace platform {

// Called by main() right after glutCreateWindow, before anything else is
// done with the window.
void identifyTheWindow();

} // namespace platform
