// Where the campaign first shows the player each kind of cell that acts on
// the mass: an exit, a chasm, a splitter. On that maze the title strip tells
// in one line what the kind does, for the maze's first few moves, so that no
// rule is met before it is told.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "world/catalogue.h"
#include "world/cell.h"

// The kinds first met on a maze, as bits of `meeting_bit`.
using Meetings = uint8_t;
// By maze number: the mazes on which some kind is met first.
using MeetingTable = std::unordered_map<int32_t, Meetings>;

// The moves on a maze during which its meeting note shows.
inline constexpr uint64_t kMeetingMoves = 6;

// The kinds told, in the order their notes stand.
inline constexpr CellKind kMetKinds[] = {CellKind::Exit, CellKind::Chasm, CellKind::Splitter};

constexpr Meetings meeting_bit(CellKind kind) {
    return static_cast<Meetings>(1u << static_cast<unsigned>(kind));
}

// Reads the objects map of every maze of the catalogue under `mazes`, in
// the order of their numbers, and notes each kind on the first maze that
// has it; once all are met, no further map is read. A maze whose map cannot
// be read, or is longer than any the game loads, meets nothing.
MeetingTable first_meetings(std::string_view mazes, const MazeTitles& catalogue);
