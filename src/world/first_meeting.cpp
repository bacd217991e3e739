#include "world/first_meeting.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/folders.h"

namespace {

// The objects map's character of each told kind.
char map_char(CellKind kind) {
    switch (kind) {
    case CellKind::Exit:
        return 'E';
    case CellKind::Chasm:
        return 'C';
    default:
        return 'S';
    }
}

} // namespace

MeetingTable first_meetings(std::string_view mazes, const MazeTitles& catalogue) {
    std::vector<int32_t> order;
    order.reserve(catalogue.size());
    for (const auto& [maze, title] : catalogue)
        order.push_back(maze);
    std::ranges::sort(order);
    MeetingTable table;
    Meetings met = 0;
    for (const int32_t maze : order) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", static_cast<int>(maze));
        const Res<std::string> map = read_text(in_folder(in_folder(mazes, name), "objects.map"));
        if (!map)
            continue;
        for (const CellKind kind : kMetKinds) {
            const Meetings bit = meeting_bit(kind);
            if ((met & bit) == 0 && map->find(map_char(kind)) != std::string::npos) {
                met |= bit;
                table[maze] |= bit;
            }
        }
    }
    return table;
}
