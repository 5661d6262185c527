// Starting minimised (the toolkit's -iconic option), where the window system
// needs the game's help with it.
#pragma once

namespace platform {

// Called by main() before glutInit: takes "-iconic" out of the command line
// when the game must minimise the window itself, and says whether it did.
// Where the toolkit honours the option as it is, the command line stays
// unchanged and the answer is false.
bool takeIconicOption(int& argc, char** argv);

// Called by main() right after glutCreateWindow when takeIconicOption said
// true: minimises the new window before its first frame.
void minimiseBeforeTheFirstFrame();

} // namespace platform
