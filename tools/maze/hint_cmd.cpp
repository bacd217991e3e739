// `velthorn-maze hint`: the game's hint for the position after a line of
// moves: the next move of the best line on from there within the maze's
// par bound (the moves played count), and the share that line reaches.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "world/hint.h"
#include "world/maze_file.h"
#include "world/moves.h"
#include "world/par.h"

int run_hint(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        if (arg.starts_with("--"))
            return usage_error("unknown option '" + arg + "'");
        rest.push_back(arg);
    }
    if (rest.empty())
        return usage_error("hint needs a maze directory");
    Res<std::vector<Move>> moves = moves_after_dir(rest);
    if (!moves)
        return usage_error(moves.error());
    const Res<MazeRef> located = locate_maze(rest[0]);
    Res<Ether> ether = open_maze(rest[0], located);
    if (!ether) {
        std::printf("%s\n", ether.error().c_str());
        return 1;
    }
    // The par is read where the game reads it, inside the game folder
    // (open_maze made it the working directory and found the slot).
    const Res<Par> par = read_par(maze_dir(*located->slot));
    if (!par) {
        std::printf("%s: no par to search within: %s\n", located->shown.c_str(),
                    par.error().c_str());
        return 1;
    }
    HintQuestion question;
    question.ahead_only = true;
    question.now = replay(*ether, *moves);
    question.moves = moves->size();
    const Hint hint = work_out_hint(*ether, &*par, question);
    switch (hint.kind) {
    case HintKind::Next:
        std::printf("next: %c\n", key_letter(hint.next));
        break;
    case HintKind::AtEnd:
    case HintKind::AtBest:
        std::printf("next: none\n");
        break;
    case HintKind::GaveUp:
        std::printf("%s: no better line found within %zu distributions\n", located->shown.c_str(),
                    kHintBudget);
        return 1;
    default:
        std::printf("%s: too large to search\n", located->shown.c_str());
        return 1;
    }
    std::printf("reach: %s\n", percent(hint.reach).c_str());
    return 0;
}
