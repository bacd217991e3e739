// The par beside each maze: its file, its reading, and the shipped pars
// against the game's own dynamics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "base/number_format.h"
#include "persist/state.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/moves.h"
#include "world/par.h"

namespace fs = std::filesystem;

namespace {

// The path comes from the build's source folder, so the shipped mazes are found whatever directory
// the test runs in.
const fs::path kGame = fs::path(VELTHORN_SOURCE_DIR) / "game";

// Each par's line is replayed from the start of its maze, so a change to a maze or to the rules of
// movement shows up here as a par that no longer matches.
TEST(Par, EveryShippedMazeHasOneItsLineReaches) {
    const std::string mazes = (kGame / "mazes").string();
    const Res<MazeTitles> catalogue = build_catalogue(mazes);
    ASSERT_TRUE(catalogue) << catalogue.error();
    const ParTable pars = read_pars(mazes, *catalogue);
    // The loop below visits only the pars that were read, so a maze without one would go unnoticed
    // but for this count.
    EXPECT_EQ(pars.size(), catalogue->size()) << "every shipped maze has a readable par";
    for (const auto& [maze, par] : pars) {
        SCOPED_TRACE(maze);
        // A fresh state for each maze, with the slot set before the world is built from it.
        State at;
        at.i_mazeslot = maze;
        Res<Ether> ether = Ether::new_(1280, 720, kGame.string(), at);
        ASSERT_TRUE(ether) << ether.error();
        EXPECT_EQ(par.bound, 30);
        // The shares are compared exactly, without a tolerance: even a last-bit difference in the
        // arithmetic of the moves fails here.
        EXPECT_EQ(replay(*ether, par.line).free_prob, par.free) << key_letters(par.line);
        EXPECT_EQ(parse_par(par_text(par)), par) << "the text round-trips";
    }
}

TEST(Par, ReadingRefusesWhatIsNotOne) {
    // A null error means the text must be accepted; otherwise the whole message has to match.
    struct Case {
        const char* text;
        const char* error;
    };
    // The "nan" case matters because every ordered comparison with NaN is false: a test for below
    // 0 or above 1 alone would let it through.
    const Case cases[] = {
        {"bound: 30\nfree: 0.5\nline: UUL\n", nullptr},
        {"bound: 30\nfree: 0.5\nline: -\n", nullptr},
        {"bound: 30\nfree: 0.5\n", "expected 3 lines (bound, free, line), found 2"},
        {"moves: 30\nfree: 0.5\nline: U\n", "line 1: expected \"bound: \""},
        {"bound: 0\nfree: 0.5\nline: U\n",
         "line 1: the bound must be a whole number of 1 to 1000, not \"0\""},
        {"bound: 30\nfree: 1.5\nline: U\n",
         "line 2: the free share must be a number of 0 to 1, not \"1.5\""},
        {"bound: 30\nfree: nan\nline: U\n",
         "line 2: the free share must be a number of 0 to 1, not \"nan\""},
        {"bound: 2\nfree: 0.5\nline: UUU\n", "line 3: the line has 3 moves, more than the bound 2"},
        {"bound: 30\nfree: 0.5\nline: U\nmaze: 1c291ca3-5120\n", nullptr},
        {"bound: 30\nfree: 0.5\nline: U\nmap: 1c291ca3-5120\n", "line 4: expected \"maze: \""},
        {"bound: 30\nfree: 0.5\nline: U\nmaze: x\nmore\n",
         "expected 3 lines (bound, free, line) and a fourth (maze), found 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Res<Par> par = parse_par(c.text);
        if (c.error == nullptr)
            EXPECT_TRUE(par) << par.error();
        else
            EXPECT_EQ(par.error(), c.error);
    }
    // rfind from position 0 can match only at the start, so this fixes the line number and leaves
    // the rest of the message open.
    EXPECT_EQ(parse_par("bound: 30\nfree: 0.5\nline: UXD\n").error().rfind("line 3: ", 0), 0u);
}

// Every place that shows a share writes it as the bar does, correctly
// rounded, and the figure read is the one "at par" is decided on.
TEST(ShareText, ReadsAsTheBarWritesIt) {
    struct Case {
        double share;
        const char* text;
        int64_t hundredths;
    };
    // The rounding is of the percentage: 0.99995 is 99.995 and goes up to 100.00, while 0.9999495
    // is 99.99495 and stays at 99.99. The tiny negative share keeps its sign in the text, yet
    // counts as 0 hundredths.
    const Case cases[] = {
        {1.0, "100.00", 10000},     {0.9999999, "100.00", 10000}, {0.99995, "100.00", 10000},
        {0.9999495, "99.99", 9999}, {0.375, "37.50", 3750},       {0.0, "0.00", 0},
        {0.00005, "0.01", 1},       {1.0 / 3.0, "33.33", 3333},   {-1e-17, "-0.00", 0},
    };
    // Text and number are checked from the same share, so the two cannot come to round differently
    // unnoticed.
    for (const Case& c : cases) {
        EXPECT_EQ(format_share(c.share), c.text) << c.share;
        EXPECT_EQ(share_hundredths(c.share), c.hundredths) << c.share;
    }
    // What cannot be a share never reads as one reached.
    EXPECT_LT(share_hundredths(std::nan("")), 0);
}

} // namespace
