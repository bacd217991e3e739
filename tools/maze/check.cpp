/*
 * Checks one maze folder, and whether its game's maze chooser opens, through relative paths such
 * as "." and "mazes/NAME", so the caller must enter the maze's game folder first. check_maze puts
 * findings on the folder's name before those on its contents. check_catalogue returns the
 * chooser's failure as text, which catalogue_blames searches for a maze's name.
 */
#include "check.h"

#include <string_view>

#include "base/printable.h"
#include "content/cosmos.h"
#include "sys/video/font_context.h"
#include "world/catalogue.h"
#include "world/maze_file.h"

SpriteCounts count_sprites() {
    return SpriteCounts::of(Cosmos::new_load("."));
}

TitleWidth title_width(const sys::video::FontContextHandle& context) {
    return shipped_title_width(context, ".");
}

std::vector<Finding> check_maze(const MazeRef& ref, const SpriteCounts& sprites,
                                const TitleWidth& width) {
    std::vector<Finding> findings;
    const auto name_finding = [&](std::string message) {
        findings.push_back({ref.shown, 0, 0, Severity::Error, std::move(message)});
    };
    // A name that has a slot but is not four characters long, or whose slot is negative, gets an
    // error too, yet its contents are still read below.
    if (!ref.slot) {
        // The chooser's own words for the name, so the designer knows them.
        const Res<int32_t> number = maze_number(ref.name);
        name_finding("the name '" + visible(ref.name) +
                     "' is no maze number: the game cannot load it, and the maze chooser fails "
                     "while it is there" +
                     (number ? std::string() : ", saying \"" + visible(number.error()) + "\""));
    } else if (ref.name.size() != 4 || *ref.slot < 0)
        name_finding("the name '" + visible(ref.name) +
                     "' is not four digits 0-9: the maze chooser fails while it is there");
    if (ref.symlink)
        name_finding("a symbolic link: the maze chooser does not list it");
    // The load message below dereferences the slot, so a name without one ends here with its name
    // findings alone.
    if (!ref.slot)
        return findings;
    const MazeCheckInput input{"mazes/" + ref.name,
                               ref.shown,
                               ".",
                               "cannot load maze " + std::to_string(*ref.slot),
                               sprites,
                               width};
    for (Finding& finding : check_maze_folder(input))
        findings.push_back(std::move(finding));
    return findings;
}

std::optional<std::string> check_catalogue() {
    Res<MazeTitles> titles = build_catalogue("mazes");
    if (titles)
        return std::nullopt;
    return "the maze chooser cannot open: " + visible(titles.error());
}

bool catalogue_blames(const std::string& why, const MazeRef& ref) {
    // Escaped the same way as the text from check_catalogue, or a name with control characters
    // would not match.
    const std::string name = visible(ref.name);
    // The closing quote or slash keeps 0001 from matching inside 'mazes/00010/.
    return why.find("'" + name + "'") != std::string::npos ||
           why.find("'mazes/" + name + "/") != std::string::npos;
}

std::string visible(const std::string& text) {
    return printable(text);
}
