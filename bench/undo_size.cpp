// The undo history's file after a long attempt: on every maze of a game
// folder (the shipped one by default) its par line, then steps and turns
// drawn from a fixed seed up to 200 moves; then on a 1024 x 1024 maze with
// the mass on every cell, where the bound on the masses a file keeps
// decides. Prints the positions
// kept, their nonzero masses, the file's size, and how long making the
// file's value (on the frame thread) and writing it (on the save's worker)
// took. Run by hand: bench_undo_size [GAME]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "base/folders.h"
#include "maze_setup.h"
#include "persist/undo_file.h"
#include "world/catalogue.h"
#include "world/history.h"
#include "world/moves.h"
#include "world/par.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The file's size, or 0 when there is none.
uintmax_t measure(const char* name, Ether& ether, State state, size_t moves,
                  const std::vector<Move>& first = {}) {
    History history;
    std::mt19937 rng(7);
    // Steps twice as often as turns, so the mass wanders through the maze.
    constexpr Move kWander[] = {Move::Up,   Move::Up,   Move::Down,
                                Move::Down, Move::Left, Move::Right};
    std::uniform_int_distribution<size_t> pick(0, std::size(kWander) - 1);
    Distrib next;
    for (size_t i = 0; i < moves; ++i) {
        history.record(state);
        apply(ether, i < first.size() ? first[i] : kWander[pick(rng)], state, next);
    }
    auto start = std::chrono::steady_clock::now();
    const std::optional<UndoFile> file = history.saved(state);
    const double making = ms_since(start);
    if (!file) {
        std::printf("%-34s the position alone holds more than %zu masses: no file\n", name,
                    kMaxUndoMasses);
        return 0;
    }
    size_t masses = masses_of(file->now);
    for (const UndoEntry& entry : file->undo)
        masses += masses_of(entry);
    const std::string path =
        (std::filesystem::temp_directory_path() / "velthorn-bench-undo.jzn").string();
    start = std::chrono::steady_clock::now();
    const Res<void> written = write_undo(path, *file);
    const double writing = ms_since(start);
    if (!written) {
        std::printf("%s: %s\n", name, written.error().c_str());
        return 0;
    }
    const uintmax_t bytes = std::filesystem::file_size(path);
    std::printf(
        "%-34s %4zu undos kept %8zu masses %9ju bytes  made in %6.2f ms, written in %7.2f ms\n",
        name, file->undo.size(), masses, bytes, making, writing);
    std::filesystem::remove(path);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : std::string(VELTHORN_SOURCE_DIR) + "/game";
    Res<MazeTitles> catalogue = build_catalogue(in_folder(game, "mazes"));
    if (!catalogue) {
        std::fprintf(stderr, "bench_undo_size: %s\n", catalogue.error().c_str());
        return 1;
    }
    // Every maze: its par line first (which spreads the mass over the
    // splitters), then wandering up to 200 moves.
    const ParTable pars = read_pars(in_folder(game, "mazes"), *catalogue);
    for (const auto& [maze, title] : *catalogue) {
        State at;
        at.i_mazeslot = maze;
        Res<Ether> ether = Ether::new_(1280, 720, game, at);
        if (!ether)
            continue;
        State start;
        Ether::reset_player(*ether, start);
        const auto par = pars.find(maze);
        char name[64];
        std::snprintf(name, sizeof name, "maze %04d (%zu x %zu), 200 moves:", maze, ether->rows,
                      ether->cols);
        measure(name, *ether, start, 200,
                par == pars.end() ? std::vector<Move>{} : par->second.line);
    }
    World spread = spread_world(open_grid());
    measure("1024 x 1024, mass everywhere, 8:", spread.ether, spread.state, 8);
    return 0;
}
