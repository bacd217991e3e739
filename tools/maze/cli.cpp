/*
 * Gives the commands their argument parsing, number printing and maze opening. Parsing and opening
 * hand their failures back as text, and only usage_error prints. Opening a maze changes the
 * working directory, so a relative path taken before it means something else afterwards.
 */
#include "cli.h"

#include <charconv>
#include <cstdio>

#include "base/number_format.h"
#include "check.h"
#include "world/reach.h"

int usage_error(const std::string& what) {
    std::fprintf(stderr, "velthorn-maze: %s\ntry 'velthorn-maze --help'\n", what.c_str());
    return 2;
}

std::string number(double value) {
    char text[32];
    // A double's shortest form has at most 24 characters, as in -2.2250738585072014e-308, so 32
    // always suffice.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string percent(double share) {
    return format_share(share) + " %";
}

Res<std::vector<Move>> moves_after_dir(const std::vector<std::string>& rest) {
    std::string text;
    for (size_t i = 1; i < rest.size(); ++i)
        text.append(i > 1 ? " " : "").append(rest[i]);
    return parse_moves(text);
}

bool read_count(std::string_view name, std::string_view text, size_t& out, std::string& fault) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end test refuses 12x, of which from_chars takes just the 12. A 0 is refused too, which
    // run_generate lets pass for --seed.
    if (error == std::errc() && end == text.data() + text.size() && out > 0)
        return true;
    fault = std::string(name) + " needs a whole number above 0, not '" + std::string(text) + "'";
    return false;
}

Res<Ether> open_maze(const std::string& arg, const Res<MazeRef>& located) {
    if (!located)
        return err(arg + ": " + located.error());
    const MazeRef& ref = *located;
    if (Res<void> entered = enter_game(ref.game); !entered)
        return err(ref.shown + ": " + entered.error());
    if (!ref.slot)
        return err(ref.shown + ": the name '" + visible(ref.name) +
                   "' is no maze number: the game cannot load it");
    State state;
    state.i_mazeslot = *ref.slot;
    // The loader is given ".", so enter_game must have succeeded first.
    Res<Ether> ether = Ether::new_(kShippedFrameWidth, kShippedFrameHeight, ".", state);
    if (!ether)
        return err(ref.shown + ": " + visible(ether.error()));
    if (ether->cells.size() > kFollowedCells)
        return err(ref.shown + ": too large to search");
    return ether;
}
