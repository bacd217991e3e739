// A damaged file of the player's is never lost nor written over: it is
// renamed aside and the game goes on without it.
#pragma once

#include <string>

#include "base/error.h"

// Renames the damaged file at `path` to "<path>.bad" (later ones ".bad.2",
// ".bad.3" and so on, never over an earlier one) and says so in one
// "Warning:" line on standard error, naming `what` the file holds and `why`
// it could not be loaded. False when it could not be moved, so it must not
// be written over in this run.
bool keep_aside(const std::string& path, const std::string& what, const std::string& why);

// Renames the file at `path` aside as `keep_aside` does, saying nothing: the
// name it now has, or the operating system's text for why it could not move.
[[nodiscard]] Res<std::string> move_aside(const std::string& path);

// Gives the file at `path` a second name aside ("<path>.bad", ".bad.2" and
// so on, never over an earlier one) and leaves it where it is, so that its
// name never goes missing: the second name, or the operating system's text.
[[nodiscard]] Res<std::string> link_aside(const std::string& path);
