#include "persist/last_good.h"

#include <cerrno>

#include "base/file_bounds.h"
#include "base/file_names.h"
#include "base/files.h"
#include "base/keep_aside.h"
#include "base/replace_file.h"
#include "persist/state.h"

std::string last_good_path(std::string_view autosave) {
    return std::string(autosave) + ".prev";
}

Generation stage_last_good(const std::string& autosave) {
    // A name that is no link or file at all; a link to a file that is not
    // there (a drive not mounted) is no fresh start and keeps the generation.
    if (const int missing = name_stands(autosave); missing != 0)
        return {.staged = {}, .none = missing == ENOENT};
    const std::string temp =
        last_good_path(autosave) + "." + std::to_string(this_process()) + ".tmp";
    remove_name(temp);
    if (second_name(autosave, temp) == 0)
        return {.staged = temp, .none = false};
    const Res<std::string> bytes = read_file(autosave, file_bounds::kAutosave);
    if (bytes && replace_file(temp, *bytes))
        return {.staged = temp, .none = false};
    return {};
}

void commit_last_good(const Generation& generation, const std::string& autosave, bool saved) {
    const std::string prev = last_good_path(autosave);
    if (!saved) {
        if (!generation.staged.empty())
            remove_name(generation.staged);
        return;
    }
    if (generation.none)
        remove_name(prev);
    else if (!generation.staged.empty() && move_over(generation.staged, prev) != 0)
        remove_name(generation.staged);
}

namespace {

constexpr std::string_view kAfresh =
    ", and the next start begins at the first maze, with the progress kept";

} // namespace

std::string recover_autosave(const std::string& autosave) {
    if (!open_regular(autosave))
        return "";
    // A linked autosave is mended where it lives, and stays linked.
    const std::string target = follow_links(autosave).value_or(autosave);
    const std::string prev = last_good_path(autosave);
    // The generation is read before anything moves: a kill or a failure
    // from here on leaves the autosave's name standing.
    const Res<std::string> good = read_file(prev, file_bounds::kAutosave);
    const bool usable = good && State::decode(*good, prev);
    if (usable) {
        // A second name keeps the damaged file; the good one then replaces
        // it in one step, and only then is the generation's own name gone.
        const Res<std::string> aside = link_aside(target);
        if (aside && replace_file(target, *good)) {
            remove_name(prev);
            return "; it is kept as '" + *aside +
                   "', and the next start resumes from the save before it";
        }
        if (aside)
            remove_name(*aside);
    }
    const Res<std::string> aside = move_aside(target);
    if (!aside)
        return "; it cannot be moved aside (" + aside.error() + "): remove it to start afresh";
    std::string said = "; it is kept as '" + *aside + "'";
    // A generation that does not load is kept aside too, never read again.
    if (!usable && open_regular(prev))
        if (const Res<std::string> prev_aside = move_aside(prev))
            said += ", as is the save before it, kept as '" + *prev_aside + "'";
    return said.append(kAfresh);
}
