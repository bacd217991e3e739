// The longest run of one short pattern in a line of moves, which the checker
// holds against a par that pumps.
#include <gtest/gtest.h>

#include <string>

#include "world/moves.h"
#include "world/repeat.h"

namespace {

struct Case {
    const char* line;
    const char* pattern; // "-" for none
    size_t times;
    size_t at;
};

TEST(Repeat, FindsTheLongestRunOfAShortPattern) {
    const Case cases[] = {
        {"-", "-", 0, 0},
        {"UUUUUUUU", "-", 1, 0},         // a walk is no pattern
        {"LDUDUDU", "DU", 3, 1},         // three in a row: allowed
        {"LDDUDDUDDUDDUR", "DDU", 4, 1}, // the old prism's pump
        {"UUUDDDUUUDDDUUUDDD", "UUUDDD", 3, 0},
        {"DUDUDUDUDU", "DU", 5, 0}, // "DUDU" is found as its root
        {"LRUULRUULRUULRUULRUU", "LRUU", 5, 0},
        {"ULUULUULDDLUUUU", "ULU", 2, 0}, // ULU ULU, then UL and a step back
        {"UDLRUDLRUDLRUDLRU", "UDLR", 4, 0},
        {"UUUUUUUDUDUDU", "UD", 3, 6}, // the first of equal runs, shortest pattern
    };
    for (const Case& c : cases) {
        const Res<std::vector<Move>> line = parse_moves(c.line);
        ASSERT_TRUE(line) << c.line;
        const Repeat run = longest_repeat(*line);
        EXPECT_EQ(key_letters(run.pattern), c.pattern) << c.line;
        EXPECT_EQ(run.times, c.times) << c.line;
        EXPECT_EQ(run.at, c.at) << c.line;
    }
}

} // namespace
