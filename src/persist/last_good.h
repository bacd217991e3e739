// The autosave's last good generation. Each save keeps the autosave it
// replaces beside it as "autosave.jzn.prev", so a start that finds its
// autosave damaged (bits lost on the disk, another program's writing) has a
// save to go back to, and the player is never locked out: the damaged file
// is kept aside, never deleted, and the next start resumes from the save
// before it, or, with none, from the campaign's start with the progress kept.
#pragma once

#include <string>
#include <string_view>

// "autosave.jzn.prev" beside `autosave`.
std::string last_good_path(std::string_view autosave);

// The autosave a save is about to replace, kept under a temporary name
// until the save is on the disk.
struct Generation {
    std::string staged; // the temporary name, empty when none could be made
    bool none = false;  // nothing stood at the autosave's name
};

// Before a save replaces `autosave`: a second name for the file there (a
// copy on a file system that has no second names), made under a temporary
// name. Best effort: a save never fails for it.
Generation stage_last_good(const std::string& autosave);
// After the save: when it is on the disk, the staged file becomes the last
// good generation, renamed over the one before; when nothing stood at the
// autosave's name (the player removed it to start afresh), the generation
// before goes too. After a failed save the staged name is dropped and the
// generation before stays.
void commit_last_good(const Generation& generation, const std::string& autosave, bool saved);

// At a start whose `autosave` is a regular file that cannot be loaded: keeps
// it aside and puts the last good generation in its place when that loads
// (one that does not is kept aside as well). The autosave's name never goes
// missing while the generation is put in place, and a linked autosave is
// mended where it lives. Says what was done and what the next start does,
// as a text to follow the error line's: "; it is kept as
// 'autosave.jzn.bad', and the next start resumes from the save before it".
// Nothing for an autosave that is not there or is no regular file.
std::string recover_autosave(const std::string& autosave);
