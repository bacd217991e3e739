/*
 * Turns a seed and an attempt number into the texts of a maze. A grid full of walls is carved into
 * corridors, gets some extra openings, then its start, exits, splitters and chasms, and is at last
 * written out as three maps with a title and sounds. One Draw runs through all these steps, so
 * adding, dropping or moving a single draw changes the mazes that existing seeds give. The layout
 * is drawn before the look, so the number of pictures in a set never alters the corridors or
 * objects.
 */
#include "generate.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <pcg_random.hpp>

#include "base/sprite_alphabet.h"

namespace {

constexpr std::array<std::string_view, 12> kAdjectives = {
    "Quiet",  "Hollow", "Broken", "Amber",  "Silent", "Winding",
    "Sunken", "Pale",   "Narrow", "Velvet", "Hidden", "Restless"};
constexpr std::array<std::string_view, 12> kNouns = {"Halls",    "Steps",    "Fork",   "Well",
                                                     "Gallery",  "Cellar",   "Weir",   "Lanterns",
                                                     "Crossing", "Cloister", "Sluice", "Vaults"};

// Draws from a pcg32 by its own bounded draw: the same numbers on every
// platform, unlike the standard distributions.
class Draw {
  public:
    // The attempt selects the pcg32 stream, so the attempts of one seed run through different
    // sequences.
    Draw(uint64_t seed, uint64_t attempt) : m_rng(seed, attempt) {}
    // A bound of 0 would divide by zero inside the generator. Bounds of 0 and 1 give 0 and use up
    // no number.
    uint32_t below(uint32_t bound) { return bound <= 1 ? 0 : m_rng(bound); }
    bool chance(uint32_t percent) { return below(100) < percent; }
    // Fisher-Yates from the back: each place swaps with itself or one before it. std::shuffle
    // would not do, as the standard leaves open how it uses the generator.
    template <class T> void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(static_cast<uint32_t>(i))]);
    }

  private:
    pcg32 m_rng;
};

struct Grid {
    size_t rows = 0;
    size_t cols = 0;
    std::string cells; // row-major object characters

    char& at(size_t r, size_t c) { return cells[r * cols + c]; }
    // Callers pass r - 1 or c - 1 even at 0. The unsigned value then wraps to the largest size_t
    // and fails the range test, so everything outside the grid counts as wall. at() has no such
    // test.
    bool open(size_t r, size_t c) const {
        return r < rows && c < cols && cells[r * cols + c] != 'X';
    }
    size_t open_neighbours(size_t r, size_t c) const {
        return open(r - 1, c) + open(r + 1, c) + open(r, c - 1) + open(r, c + 1);
    }
};

// Right, up, left, down, as row and column steps under one index. Cast to size_t, -1 wraps, and
// adding it still subtracts 1.
constexpr int kDr[4] = {0, -1, 0, 1};
constexpr int kDc[4] = {1, 0, -1, 0};

// The rows (or columns) a corridor runs along: the odd ones inside the
// border, and on an even side the last one inside it too, so that no second
// wall stands beside the border.
std::vector<size_t> lanes(size_t side) {
    std::vector<size_t> at;
    // A side of 9 gives 1, 3, 5, 7. A side of 10 gives the same and then 8, so its last two lanes
    // touch without a wall between them, and their open cells connect even where the tree has no
    // edge.
    for (size_t i = 1; i + 1 < side; i += 2)
        at.push_back(i);
    if (side % 2 == 0)
        at.push_back(side - 2);
    return at;
}

// A spanning tree over the crossings of the lanes, its edges opened.
void carve(Grid& grid, Draw& draw) {
    const std::vector<size_t> rows = lanes(grid.rows);
    const std::vector<size_t> cols = lanes(grid.cols);
    std::vector<uint8_t> seen(rows.size() * cols.size(), 0);
    std::vector<std::pair<size_t, size_t>> stack = {{0, 0}};
    seen[0] = 1;
    grid.at(rows[0], cols[0]) = '.';
    while (!stack.empty()) {
        // Depth first with a stack of its own: a crossing stays on top while a neighbour is unseen
        // and is popped once none is left, which leads back to the last crossing with a way open.
        const auto [i, j] = stack.back();
        std::vector<int> ways = {0, 1, 2, 3};
        draw.shuffle(ways);
        bool moved = false;
        for (int f : ways) {
            const size_t ni = i + static_cast<size_t>(kDr[f]);
            const size_t nj = j + static_cast<size_t>(kDc[f]);
            // A step off the upper or left edge wraps to a huge index, so the upper bounds catch
            // all four sides. They must be tested before seen is read.
            if (ni >= rows.size() || nj >= cols.size() || seen[ni * cols.size() + nj])
                continue;
            // Every cell from this crossing to the next one is opened.
            for (size_t r = std::min(rows[i], rows[ni]); r <= std::max(rows[i], rows[ni]); ++r)
                for (size_t c = std::min(cols[j], cols[nj]); c <= std::max(cols[j], cols[nj]); ++c)
                    grid.at(r, c) = '.';
            seen[ni * cols.size() + nj] = 1;
            stack.emplace_back(ni, nj);
            moved = true;
            break;
        }
        if (!moved)
            stack.pop_back();
    }
}

// Opens some walls between two corridors, so there is more than one way.
void add_loops(Grid& grid, Draw& draw) {
    for (size_t r = 1; r + 1 < grid.rows; ++r)
        for (size_t c = 1; c + 1 < grid.cols; ++c) {
            if (grid.at(r, c) != 'X')
                continue;
            // Just a wall between two opposite open cells, with walls on its other two sides,
            // qualifies. Openings made earlier in the scan count for later cells, and the border
            // is never visited.
            const bool across = grid.open(r, c - 1) && grid.open(r, c + 1) &&
                                !grid.open(r - 1, c) && !grid.open(r + 1, c);
            const bool along = grid.open(r - 1, c) && grid.open(r + 1, c) && !grid.open(r, c - 1) &&
                               !grid.open(r, c + 1);
            if ((across || along) && draw.chance(12))
                grid.at(r, c) = '.';
        }
}

// Steps from (r, c) to every open cell, ignoring what the cells are.
std::vector<size_t> distances(const Grid& grid, size_t r0, size_t c0) {
    std::vector<size_t> dist(grid.cells.size(), SIZE_MAX);
    // Serves as the queue of a breadth-first search and is never shortened. It grows inside the
    // loop, hence the index instead of an iterator. SIZE_MAX in dist means not reached yet.
    std::vector<size_t> order = {r0 * grid.cols + c0};
    dist[order[0]] = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t r = order[i] / grid.cols;
        const size_t c = order[i] % grid.cols;
        for (size_t f = 0; f < 4; ++f) {
            const size_t nr = r + static_cast<size_t>(kDr[f]);
            const size_t nc = c + static_cast<size_t>(kDc[f]);
            if (!grid.open(nr, nc) || dist[nr * grid.cols + nc] != SIZE_MAX)
                continue;
            dist[nr * grid.cols + nc] = dist[order[i]] + 1;
            order.push_back(nr * grid.cols + nc);
        }
    }
    return dist;
}

// Needs a carved grid: floors must hold at least one cell for the start to be drawn from.
void place_objects(Grid& grid, Draw& draw) {
    std::vector<size_t> floors;
    for (size_t i = 0; i < grid.cells.size(); ++i)
        if (grid.cells[i] == '.')
            floors.push_back(i);
    const size_t start = floors[draw.below(static_cast<uint32_t>(floors.size()))];
    grid.cells[start] = 'P';
    const std::vector<size_t> dist = distances(grid, start / grid.cols, start % grid.cols);
    // Dead ends, farthest from the start first: one or two become exits.
    std::vector<size_t> ends;
    std::vector<size_t> junctions;
    for (size_t i : floors) {
        // One open neighbour makes a dead end, three or four a junction; a cell with two is plain
        // corridor and goes in neither list. Objects count as open, so the start does not distort
        // this.
        const size_t n = grid.open_neighbours(i / grid.cols, i % grid.cols);
        if (i == start)
            continue;
        if (n == 1)
            ends.push_back(i);
        else if (n >= 3)
            junctions.push_back(i);
    }
    // The stable sort keeps the shuffled order among ends equally far away, so chance decides
    // between them.
    draw.shuffle(ends);
    std::stable_sort(ends.begin(), ends.end(),
                     [&](size_t a, size_t b) { return dist[a] > dist[b]; });
    // One or two, but none when the loops have left no dead end.
    const size_t exits = std::min<size_t>(ends.size(), 1 + draw.below(2));
    for (size_t e = 0; e < exits; ++e)
        grid.cells[ends[e]] = 'E';
    // Splitters at junctions, a chasm beside some of them.
    draw.shuffle(junctions);
    const size_t splitters = std::min<size_t>(junctions.size(), 1 + draw.below(3));
    for (size_t s = 0; s < splitters; ++s) {
        const size_t at = junctions[s];
        // An earlier splitter's chasm may have landed on this junction. It is then passed over,
        // and the maze has one splitter fewer than drawn.
        if (grid.cells[at] != '.')
            continue;
        grid.cells[at] = 'S';
        if (!draw.chance(50))
            continue;
        std::vector<size_t> beside;
        for (size_t f = 0; f < 4; ++f) {
            const size_t nr = at / grid.cols + static_cast<size_t>(kDr[f]);
            const size_t nc = at % grid.cols + static_cast<size_t>(kDc[f]);
            // Taking plain floor alone keeps a chasm from replacing the start, an exit or a
            // splitter.
            if (grid.open(nr, nc) && grid.at(nr, nc) == '.')
                beside.push_back(nr * grid.cols + nc);
        }
        if (!beside.empty())
            grid.cells[beside[draw.below(static_cast<uint32_t>(beside.size()))]] = 'C';
    }
}

// With 5 pictures, index 7 wraps to 2. An empty set gives the alphabet's first character instead
// of a division by zero, and a set larger than the alphabet is used only as far as there are
// characters.
char sprite(size_t index, size_t have) {
    return kSpriteAlphabet[have == 0 ? 0 : index % std::min(have, kSpriteAlphabet.size())];
}

} // namespace

MazeFiles generate_maze(const GenerateSpec& spec, uint64_t attempt) {
    Draw draw(spec.seed, attempt);
    Grid grid{spec.rows, spec.cols, std::string(spec.rows * spec.cols, 'X')};
    carve(grid, draw);
    add_loops(grid, draw);
    place_objects(grid, draw);

    const SpriteCounts& sets = spec.sprites;
    const size_t floor = draw.below(static_cast<uint32_t>(sets.floors));
    // May equal the first floor, and then the marks do not show; the same goes for the two walls.
    const size_t floor2 = draw.below(static_cast<uint32_t>(sets.floors));
    const size_t wall = draw.below(static_cast<uint32_t>(sets.walls));
    const size_t wall2 = draw.below(static_cast<uint32_t>(sets.walls));
    const char chasm = sprite(draw.below(static_cast<uint32_t>(sets.chasms)), sets.chasms);
    const char exit = sprite(draw.below(static_cast<uint32_t>(sets.exits)), sets.exits);
    const char splitter = sprite(draw.below(static_cast<uint32_t>(sets.splitters)), sets.splitters);
    MazeFiles files;
    for (size_t r = 0; r < grid.rows; ++r) {
        for (size_t c = 0; c < grid.cols; ++c) {
            const char kind = grid.at(r, c);
            files.objects += kind;
            // The second floor marks the cells around the start and exits.
            bool near_mark = false;
            // Looks at the neighbours and not at the cell itself, so the start's own cell keeps
            // the first floor unless an exit is next to it. Walls beside a mark get the second
            // floor as well.
            for (size_t f = 0; f < 4; ++f) {
                const size_t nr = r + static_cast<size_t>(kDr[f]);
                const size_t nc = c + static_cast<size_t>(kDc[f]);
                near_mark |=
                    grid.open(nr, nc) && (grid.at(nr, nc) == 'P' || grid.at(nr, nc) == 'E');
            }
            files.floor_sprites += sprite(near_mark ? floor2 : floor, sets.floors);
            switch (kind) {
            case 'X':
                // Drawn anew for each wall cell, about 15 in 100 taking the second wall.
                files.object_sprites += sprite(draw.chance(15) ? wall2 : wall, sets.walls);
                break;
            case 'C':
                files.object_sprites += chasm;
                break;
            case 'E':
                files.object_sprites += exit;
                break;
            case 'S':
                files.object_sprites += splitter;
                break;
            default:
                files.object_sprites += '0';
            }
        }
        files.objects += '\n';
        files.floor_sprites += '\n';
        files.object_sprites += '\n';
    }
    files.title = "The " + std::string(kAdjectives[draw.below(kAdjectives.size())]) + " " +
                  std::string(kNouns[draw.below(kNouns.size())]);
    // An empty list has nothing to index, so the name stays empty and no number is drawn.
    if (!spec.musics.empty())
        files.music = spec.musics[draw.below(static_cast<uint32_t>(spec.musics.size()))];
    if (!spec.ambients.empty())
        files.ambient = spec.ambients[draw.below(static_cast<uint32_t>(spec.ambients.size()))];
    return files;
}
