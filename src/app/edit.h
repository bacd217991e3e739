// The maze editor's run: the folder opened (or a new maze), the editor's
// passes until the designer leaves, and its play test in between, from
// which F5 comes back to the editor as it was.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"

namespace sys {
class System;
}

namespace edit {

// Edits the maze folder `dir` (absolute; a new maze when it does not exist).
// The editor keeps its own copies (for the check and the play test) in
// "edit" inside the player's folder.
[[nodiscard]] Res<void> run(sys::System& system, const std::string& dir);

// The columns a line of the editor's panel has in the menu's character grid
// `cols` wide (the translators' check holds the panel's texts to it).
int32_t panel_columns(int32_t cols);

} // namespace edit
