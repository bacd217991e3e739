// Standard streams the game can always write to. A game started with
// descriptor 0, 1 or 2 closed would hand that number to the next file it
// opens (the display connection, a save), and a warning meant for standard
// error would land in that file; a reader that went away (`velthorn | true`)
// would kill the game with SIGPIPE at its first warning.
#pragma once

// Opens each of the descriptors 0 to 2 that is closed on /dev/null, and
// ignores SIGPIPE, so a write to a stream nobody reads fails and is dropped
// instead of ending the game. Called first thing in `main`.
void guard_standard_streams();
