#include "world/first_meeting.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/folders.h"
#include "world/maze_file.h"

namespace {

constexpr Meetings kAllKinds =
    meeting_bit(CellKind::Exit) | meeting_bit(CellKind::Chasm) | meeting_bit(CellKind::Splitter);

// No map the maze loader accepts is longer: its rows and their characters
// (one byte each in an objects map) with a line break of up to two bytes.
constexpr size_t kLongestMap = kMaxMazeSide * (kMaxMazeSide + 2);

// Which of the kinds `wanted` the objects map at `path` holds, read piece by
// piece so that a huge file is never held whole. A map that cannot be read,
// or that is longer than any the game loads (its reading stops there), holds
// none: the game never shows it.
Meetings kinds_in(const std::string& path, Meetings wanted) {
    Meetings found = 0;
    size_t read = 0;
    const Res<void> scanned = read_file_pieces(path, [&](std::string_view piece) -> Res<void> {
        read += piece.size();
        if (read > kLongestMap)
            return err("longer than any maze the game loads");
        for (const CellKind kind : kMetKinds)
            if (piece.find(object_char(kind)) != std::string_view::npos)
                found |= meeting_bit(kind);
        return {};
    });
    return scanned ? static_cast<Meetings>(found & wanted) : Meetings{0};
}

} // namespace

MeetingTable first_meetings(std::string_view mazes, const MazeTitles& catalogue) {
    const std::vector<int32_t> order = maze_numbers(catalogue);
    MeetingTable table;
    Meetings met = 0;
    for (const int32_t maze : order) {
        if (met == kAllKinds)
            break;
        char name[16];
        std::snprintf(name, sizeof name, "%04d", static_cast<int>(maze));
        const Meetings first = kinds_in(in_folder(in_folder(mazes, name), "objects.map"),
                                        static_cast<Meetings>(kAllKinds & ~met));
        if (first != 0) {
            table[maze] = first;
            met |= first;
        }
    }
    return table;
}
