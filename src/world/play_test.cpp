#include "world/play_test.h"

#include <filesystem>

#include "base/file_names.h"
#include "base/printable.h"
#include "world/maze_file.h"

namespace {

// The maze's own files: an editor's other files in the folder (a swap file,
// a backup) are no change of the maze.
constexpr const char* kFiles[] = {
    "title", "music", "ambient", "objects.map", "sprites_floors.map", "sprites_objects.map", "par"};

uint64_t mix(uint64_t hash, uint64_t value) {
    return (hash ^ value) * 0x100000001b3ULL;
}

} // namespace

uint64_t maze_stamp(const std::string& dir) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char* file : kFiles) {
        const FileStamp stamp = stamp_of(dir + "/" + file);
        if (!stamp.exists) {
            hash = mix(hash, 0);
            continue;
        }
        hash = mix(hash, stamp.size);
        hash = mix(hash, stamp.seconds);
        hash = mix(hash, stamp.nanoseconds);
        hash = mix(hash, stamp.id);
    }
    return hash;
}

Ether play_test_world(PlayTest& test, const SpriteCounts& sprites, int32_t width, int32_t height) {
    test.stamp = maze_stamp(test.dir);
    test.faults.clear();
    test.findings.clear();
    // The findings name the files by the maze folder's own name, as a
    // designer's editor lists them; the title strip shows the whole path.
    const MazeCheckInput input{test.dir,  std::filesystem::path(test.dir).filename().string(),
                               test.data, "cannot load maze '" + test.dir + "'",
                               sprites,   {}};
    // All that `velthorn-maze check` finds: shown while a maze that loads
    // plays, and its errors instead of one that does not.
    const std::vector<Finding> found = check_maze_folder(input);
    Res<Maze> maze = load_maze(test.dir);
    if (maze) {
        for (const Finding& finding : found)
            test.findings.push_back(finding_line(finding));
        return Ether::from_maze(std::move(*maze), width, height);
    }
    for (const Finding& finding : found)
        if (finding.severity == Severity::Error)
            test.faults.push_back(finding_line(finding));
    // The checker may pass what the loader refuses (a file it cannot read
    // at all): the loader's own words then.
    if (test.faults.empty())
        test.faults.push_back(printable(maze.error()));
    Maze empty;
    empty.title = test.dir;
    empty.grid = MazeGrid{1, 1, {Cell{CellKind::Floor, 0, 0}}};
    return Ether::from_maze(std::move(empty), width, height);
}

bool play_test_wants_reload(PlayTest& test, bool f5, i128 now) {
    if (f5)
        return true;
    if (now < test.next_look)
        return false;
    test.next_look = now + kPlayTestLookMicros;
    // A change is taken once it has settled for a look: a save of several
    // files is read whole, not half written.
    const uint64_t seen = maze_stamp(test.dir);
    const bool settled = seen == test.seen;
    test.seen = seen;
    return settled && seen != test.stamp;
}

bool position_fits(const Ether& ether, const State& state) {
    return ether.distrib_fits(state) && masses_fit(ether, state.player_distrib.mass);
}

bool masses_fit(const Ether& ether, const std::vector<double>& mass) {
    // Four facings to a cell, so cell 2 owns masses 8 to 11; a wrong size is refused before the
    // loop indexes by cell.
    if (mass.size() != ether.cells.size() * 4)
        return false;
    for (size_t cell = 0; cell < ether.cells.size(); ++cell) {
        if (holds_mass(ether.cells[cell].kind))
            continue;
        for (size_t f = 0; f < 4; ++f)
            if (mass[cell * 4 + f] != 0.0)
                return false;
    }
    return true;
}
