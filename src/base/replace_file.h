// Replacing a whole file without ever leaving it half written: how the
// autosave, the progress file and the designers' tools write their files.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

// Replaces the file at `path` with `bytes`: they go to a temporary file
// "<file>.<pid>.tmp" in the same directory, which is flushed to the disk and
// then renamed over the file, so a crash or a full disk leaves either the old
// file or the new one, never a partial one. A symbolic link at `path` is
// followed and the file it names is replaced, keeping its mode. A directory,
// FIFO or device there is refused. The error is the operating system's text
// or says what stands at the path.
[[nodiscard]] Res<void> replace_file(const std::string& path, std::string_view bytes);

// The file `path` names: symbolic links are followed to the end of their
// chain, so a player's linked save is replaced where it really lives. The
// end need not exist.
[[nodiscard]] Res<std::string> follow_links(std::string path);

// Proves that `replace_file(path, ...)` can write its temporary file: makes
// "<file>.<pid>.tmp" beside `path`, flushes it to the disk and removes it.
// Nothing at `path` itself is touched, whatever stands there.
[[nodiscard]] Res<void> probe_write(const std::string& path);

// Removes the temporary files that a writer stopped in the middle of
// `replace_file` (a kill, a power cut) left beside the file at `path`: those
// whose process is gone. Best effort: what cannot be removed stays.
void remove_stale_temporaries(const std::string& path);
