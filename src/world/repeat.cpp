/*
 * Tries each pattern length at each start in the line and counts how many copies follow on
 * directly, keeping the longest run. is_power weeds out patterns that are repeats themselves.
 */
#include "world/repeat.h"

#include <algorithm>

namespace {

// Whether the `length` moves from `at` are one shorter pattern repeated.
bool is_power(const std::vector<Move>& line, size_t at, size_t length) {
    // For "DUDU", root 1 fails at the second move and root 2 matches.
    for (size_t root = 1; root < length; ++root) {
        if (length % root != 0)
            continue;
        bool same = true;
        for (size_t i = root; i < length && same; ++i)
            same = line[at + i] == line[at + i - root];
        if (same)
            return true;
    }
    return false;
}

} // namespace

Repeat longest_repeat(const std::vector<Move>& line) {
    Repeat best;
    best.times = line.empty() ? 0 : 1;
    for (size_t length = kRepeatShortest; length <= kRepeatLongest; ++length) {
        for (size_t at = 0; at + 2 * length <= line.size(); ++at) {
            // "DUDU" is counted as "DU" instead; "DD" has a root below kRepeatShortest and is
            // counted nowhere.
            if (is_power(line, at, length))
                continue;
            size_t times = 1;
            while (at + (times + 1) * length <= line.size() &&
                   std::equal(line.begin() + static_cast<std::ptrdiff_t>(at),
                              line.begin() + static_cast<std::ptrdiff_t>(at + length),
                              line.begin() + static_cast<std::ptrdiff_t>(at + times * length)))
                ++times;
            // Strictly more, so ties keep the earlier find, and a pattern standing once is not
            // stored.
            if (times > best.times) {
                best.times = times;
                best.at = at;
                best.pattern.assign(line.begin() + static_cast<std::ptrdiff_t>(at),
                                    line.begin() + static_cast<std::ptrdiff_t>(at + length));
            }
        }
    }
    return best;
}
