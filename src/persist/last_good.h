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

// Before a save replaces `autosave`: the file there becomes the last good
// generation (a second name for it, or a copy on a file system that has no
// second names), in one rename over the one before. With no autosave there
// (the player removed it to start afresh), the generation before goes too.
// Best effort: a save never fails for it.
void keep_last_good(const std::string& autosave);

// At a start whose `autosave` is a regular file that cannot be loaded: keeps
// it aside and puts the last good generation in its place when that loads
// (one that does not is kept aside as well). Says what was done and what the
// next start does, as a text to follow the error line's: "; it is kept as
// 'autosave.jzn.bad', and the next start resumes from the save before it".
// Nothing for an autosave that is not there or is no regular file.
std::string recover_autosave(const std::string& autosave);
