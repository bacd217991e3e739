// The maze chooser: a scrolling list of the maze numbers 0000 to 9999 around
// a cursor, with the title of each maze that exists. Confirming an existing
// maze asks the state-loss dialog first; a confirmed choice ends the episode
// and the next one plays the chosen maze from its start.
#pragma once

#include <cstdint>

#include "master/meta/record.h"

namespace meta {

// The number of list lines shown above and below the cursor line on a grid of `rows`.
int32_t chooser_reach(int32_t rows);

// One frame of the chooser (`Screen::Mazes`).
void chooser_screen(MetaRecord& rec, ScreenIo io);

} // namespace meta
