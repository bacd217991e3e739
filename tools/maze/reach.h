// How soon mass can go free: for every cell and facing, the fewest key
// presses after which some part of mass standing there is free. The search
// uses it to stop following distributions that cannot beat the best found
// within the moves they have left.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "master/ether.h"

inline constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();

// One entry per distribution entry (cell row-major, then facing); kNever for
// mass that no sequence frees. Found by playing a unit of mass from every
// entry with the game's dynamics: they are linear, so each part of a
// distribution goes its own way. For a maze too large for that (more than
// `kMaxExactEntries` entries), every entry gets 1, which bounds nothing.
std::vector<uint32_t> moves_to_free(Ether& ether);

inline constexpr size_t kMaxExactEntries = 8192;
