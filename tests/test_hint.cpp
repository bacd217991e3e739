// The hint from wherever the player stands: on the par line, off it, after
// a detour worth keeping, where undoing wins, when all is lost; and a hint
// followed move by move reaches what it promised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number_format.h"
#include "maze_grid.h"
#include "persist/state.h"
#include "world/hint.h"
#include "world/moves.h"
#include "world/par.h"
#include "world/solve.h"

namespace {

using enum Move;

// The positions along `moves` from the start: the question after them, with
// the history the game would hold (or none, as after a restart of the game).
HintQuestion asked_after(Ether ether, const std::vector<Move>& moves, bool with_history = true) {
    HintQuestion question;
    Ether::reset_player(ether, question.now);
    Distrib next;
    for (Move move : moves) {
        if (with_history)
            question.back.insert(question.back.begin(), question.now);
        apply(ether, move, question.now, next);
    }
    question.moves = moves.size();
    return question;
}

// A corridor: a chasm west of the start, an exit two cells east. The player
// starts facing north, so the par turns east and steps twice.
TEST(Hint, FromWhereverThePlayerStands) {
    const Ether corridor = maze_of({"CP.E"});
    const Par par{3, 1.0, {Right, Up, Up}};
    Ether scratch = corridor;
    ASSERT_EQ(replay(scratch, par.line).free_prob, 1.0);
    struct Case {
        const char* what;
        std::vector<Move> moves;
        bool with_history;
        Hint want;
    };
    const Case cases[] = {
        // The par's own move, though another line (Left, Down, Down) is as short.
        {"at the start", {}, true, {HintKind::Next, Right, 0, 1.0}},
        {"along the line", {Right}, true, {HintKind::Next, Up, 0, 1.0}},
        {"at the line's end", {Right, Up, Up}, true, {HintKind::AtEnd, Up, 0, 1.0}},
        // Facing west, two steps back reach the exit in time: kept, not undone.
        {"a detour worth keeping", {Left}, true, {HintKind::Next, Down, 0, 1.0}},
        // A step into the border wasted a move the par needs.
        {"a move wasted", {Up}, true, {HintKind::Undos, Right, 1, 1.0}},
        // Everything fell into the chasm; one undo and two steps back win it all.
        {"all lost", {Left, Up}, true, {HintKind::Undos, Down, 1, 1.0}},
        {"all lost, no history", {Left, Up}, false, {HintKind::Restart, Right, 0, 1.0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(work_out_hint(corridor, &par, asked_after(corridor, c.moves, c.with_history)),
                  c.want)
            << c.what;

    // The designers' question looks ahead only.
    HintQuestion ahead = asked_after(corridor, {Left, Up});
    ahead.ahead_only = true;
    EXPECT_EQ(work_out_hint(corridor, &par, ahead), (Hint{HintKind::AtBest, Up, 0, 0.0}));
    // A budget too small to settle it says so rather than guess.
    EXPECT_EQ(work_out_hint(corridor, &par, asked_after(corridor, {Left}), 1).kind,
              HintKind::GaveUp);
    // No par, no bound to search within.
    EXPECT_EQ(work_out_hint(corridor, nullptr, asked_after(corridor, {})).kind, HintKind::NoPar);
}

// A maze with splitters and a chasm, where shares are fractions: from a
// detour, the hints taken one after another (undoing when told) end where
// the first one promised, within the bound.
TEST(Hint, FollowedItReachesWhatItPromised) {
    Ether maze = maze_of({
        "XEXX",
        "CSCE",
        "XP.S",
        "XXCX",
    });
    Ether scratch = maze;
    SolveLimits limits;
    limits.moves = 8;
    const Solution best = solve(scratch, limits);
    ASSERT_TRUE(best.complete);
    ASSERT_GT(best.free, 0.0);
    ASSERT_LT(best.free, 1.0) << "the fixture should share its mass";
    const Par par{8, best.free, best.moves};
    ASSERT_EQ(best.free, 0.984375);

    // The line on from a detour reads 96.88 %; two undos and a turn lead to
    // the par's 98.44 %: the hint names both.
    EXPECT_EQ(work_out_hint(maze, &par, asked_after(maze, {Down, Right})),
              (Hint{HintKind::Undos, Left, 2, 0.984375, Up, 0.96875}));

    for (const std::vector<Move>& detour :
         {std::vector<Move>{Left}, std::vector<Move>{Down, Right}, std::vector<Move>{Up, Up, Up},
          std::vector<Move>{Left, Down, Down, Right, Up},
          std::vector<Move>{Left, Down, Down, Up, Up}, std::vector<Move>{Left, Down, Right}}) {
        HintQuestion question = asked_after(maze, detour);
        const Hint first = work_out_hint(maze, &par, question);
        ASSERT_TRUE(first.kind == HintKind::Next || first.kind == HintKind::Undos)
            << static_cast<int>(first.kind);
        Distrib next;
        for (int guard = 0; guard < 40; ++guard) {
            const Hint hint = work_out_hint(maze, &par, question);
            if (hint.kind == HintKind::AtEnd || hint.kind == HintKind::AtBest)
                break;
            ASSERT_TRUE(hint.kind == HintKind::Next || hint.kind == HintKind::Undos);
            for (size_t k = 0; k < hint.undos; ++k) {
                question.now = question.back.front();
                question.back.erase(question.back.begin());
                --question.moves;
            }
            question.back.insert(question.back.begin(), question.now);
            apply(maze, hint.next, question.now, next);
            ++question.moves;
        }
        EXPECT_LE(question.moves, 8u);
        EXPECT_EQ(share_hundredths(question.now.free_prob), share_hundredths(first.reach))
            << "after " << key_letters(detour);
    }
}

} // namespace
