/*
 * Edits a maze as a series of whole states and writes it out as text files. An edit first rejects
 * calls that change nothing, then copies or swaps out the present state `m_now`, changes it and
 * hands the former state to `done`, which turns it into an undo step or, inside a stroke already
 * stepped, drops it. `undo` and `redo` swap `m_now` with the top of one stack and push it on the
 * other. Saving reads just the maze; the remembered picture choices live in memory beside it and
 * follow it through each step.
 */
#include "world/maze_edit.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "base/folders.h"
#include "base/replace_file.h"
#include "base/sprite_alphabet.h"

namespace {

// `CellKind` has exactly `kKinds` values, 0 to 5.
size_t kind_index(CellKind kind) {
    return static_cast<size_t>(kind);
}

// The most memory the undo keeps: the oldest steps go first past it.
constexpr size_t kUndoBytes = size_t{256} << 20;

} // namespace

MazeEdit::MazeEdit(Maze maze) {
    // A maze read from its folder: the pictures its cells wear count as
    // chosen there, so painting a cell away and back keeps its picture.
    m_now.chosen.resize(maze.grid.cells.size());
    // Must run before the move below, which empties the `maze` it reads.
    for (size_t i = 0; i < maze.grid.cells.size(); ++i)
        if (const Cell& cell = maze.grid.cells[i]; has_object(cell.kind))
            m_now.chosen[i][kind_index(cell.kind)] = cell.object_sprite;
    m_now.maze = std::move(maze);
}

// Builds the grid by hand and passes it through the same constructor as a loaded maze, so its
// history starts empty. Cells lie row by row: the start at row 5, column 4 is index 5 * 9 + 4 =
// 49.
MazeEdit MazeEdit::fresh(std::string title) {
    Maze maze;
    maze.title = std::move(title);
    maze.music = "drift.ogg";
    maze.ambient = "wind.ogg";
    maze.grid = MazeGrid{7, 9, std::vector<Cell>(63)};
    for (size_t r = 0; r < 7; ++r)
        for (size_t c = 0; c < 9; ++c)
            if (r == 0 || r == 6 || c == 0 || c == 8)
                maze.grid.cells[r * 9 + c].kind = CellKind::Wall;
    maze.grid.cells[5 * 9 + 4].kind = CellKind::Start;
    maze.grid.cells[1 * 9 + 4].kind = CellKind::Exit;
    return MazeEdit(std::move(maze));
}

Res<MazeEdit> MazeEdit::open(const std::string& dir) {
    return MazeEdit(TRY(load_maze(dir)));
}

// Does not check its arguments: callers test row and column first. The reference lasts only until
// a resize, undo or redo replaces the grid.
const Cell& MazeEdit::at(size_t row, size_t col) const {
    return m_now.maze.grid.cells[row * cols() + col];
}

uint8_t MazeEdit::usual_picture(CellKind kind) const {
    std::map<uint8_t, size_t> counts;
    for (const Cell& cell : m_now.maze.grid.cells)
        if (cell.kind == kind)
            ++counts[cell.object_sprite];
    uint8_t usual = 0;
    size_t most = 0;
    // The map runs from the lowest picture up and only a strictly larger count wins, so pictures 2
    // and 5 worn three times each give 2.
    for (const auto& [picture, count] : counts)
        if (count > most) {
            usual = picture;
            most = count;
        }
    return usual;
}

// Call it after `m_now` has changed, with the state from before. The first edit of an open stroke
// stores its state and later ones store none, so one undo takes back the whole stroke.
void MazeEdit::done(Snapshot before) {
    ++m_version;
    m_redo.clear();
    if (m_stroke == Stroke::Stepped)
        return;
    if (m_stroke == Stroke::Open)
        m_stroke = Stroke::Stepped;
    m_undo.push_back(std::move(before));
    // Each step keeps a whole grid: a large maze keeps fewer of them.
    const size_t step = m_now.maze.grid.cells.size() * (sizeof(Cell) + sizeof(m_now.chosen[0]));
    // The inner 1 avoids dividing by zero on an empty grid; the outer one keeps at least one step
    // however large the maze is.
    const size_t most = std::max<size_t>(1, kUndoBytes / std::max<size_t>(1, step));
    if (m_undo.size() > most)
        m_undo.erase(m_undo.begin(),
                     m_undo.begin() + static_cast<std::ptrdiff_t>(m_undo.size() - most));
}

void MazeEdit::paint(size_t row, size_t col, CellKind kind) {
    if (row >= rows() || col >= cols() || at(row, col).kind == kind)
        return;
    Snapshot before = m_now;
    const std::optional<uint8_t> chosen = m_now.chosen[row * cols() + col][kind_index(kind)];
    // Worked out before the cell changes, or the cell would count its old picture towards the new
    // kind. A usual picture is not recorded as chosen, so painting the kind here again later looks
    // it up afresh.
    const uint8_t picture = !has_object(kind) ? 0 : chosen ? *chosen : usual_picture(kind);
    Cell& target = cell(row, col);
    target.kind = kind;
    target.object_sprite = picture;
    done(std::move(before));
}

// The limit on `picture` matters when saving: the map texts index `kSpriteAlphabet` with it
// unchecked.
void MazeEdit::choose_floor(size_t row, size_t col, uint8_t picture) {
    if (row >= rows() || col >= cols() || picture >= kSpriteAlphabet.size() ||
        at(row, col).floor_sprite == picture)
        return;
    Snapshot before = m_now;
    cell(row, col).floor_sprite = picture;
    done(std::move(before));
}

void MazeEdit::choose_object(size_t row, size_t col, uint8_t picture) {
    if (row >= rows() || col >= cols() || picture >= kSpriteAlphabet.size() ||
        !has_object(at(row, col).kind) || at(row, col).object_sprite == picture)
        return;
    Snapshot before = m_now;
    cell(row, col).object_sprite = picture;
    // Remembered under the cell's present kind, so `paint` can bring it back after the cell has
    // been something else.
    m_now.chosen[row * cols() + col][kind_index(at(row, col).kind)] = picture;
    done(std::move(before));
}

namespace {

// One axis of a resize: the old index a new one shows, or none for a new
// cell. The last row or column stays the edge, so a grid grows and shrinks
// just inside it: a walled maze stays walled whichever way it changes.
std::optional<size_t> old_index(size_t index, size_t old_size, size_t new_size) {
    // Growing 5 to 7 maps 0 to 3 onto themselves, makes 4 and 5 new and shows old 4 at 6;
    // shrinking 7 to 5 drops old 4 and 5. `old_size` must be at least 1. Index 0 is never new,
    // even when growing from 1, so a new cell has a neighbour before it to copy from.
    if (index + 1 == new_size)
        return old_size - 1;
    if (index == 0 || index + 1 < old_size)
        return index; // the first edge, or inside
    return std::nullopt;
}

} // namespace

void MazeEdit::resize(size_t new_rows, size_t new_cols) {
    // Clamped before the comparison, so asking for 0 rows in a one-row maze of the same width
    // records no step.
    new_rows = std::clamp<size_t>(new_rows, 1, kMaxMazeSide);
    new_cols = std::clamp<size_t>(new_cols, 1, kMaxMazeSide);
    if (new_rows == rows() && new_cols == cols())
        return;
    Snapshot after;
    after.maze.title = m_now.maze.title;
    after.maze.music = m_now.maze.music;
    after.maze.ambient = m_now.maze.ambient;
    after.maze.grid = MazeGrid{new_rows, new_cols, std::vector<Cell>(new_rows * new_cols)};
    after.chosen.resize(new_rows * new_cols);
    // Columns first, then rows: a new cell continues a wall before it on the
    // edge rows and columns, and is floor elsewhere (inside, or beside an
    // exit or a start on the edge, which stay one), wearing its neighbour's
    // floor picture.
    const size_t mid_cols = new_cols;
    // Halfway grid with the old rows and the new columns: 5 by 5 going to 7 by 8 passes through 5
    // by 8.
    std::vector<Cell> cells(rows() * mid_cols);
    std::vector<std::array<std::optional<uint8_t>, kKinds>> chosen(rows() * mid_cols);
    for (size_t r = 0; r < rows(); ++r)
        for (size_t c = 0; c < mid_cols; ++c) {
            const std::optional<size_t> from = old_index(c, cols(), mid_cols);
            const size_t at = r * mid_cols + c;
            if (from) {
                cells[at] = this->at(r, *from);
                chosen[at] = m_now.chosen[r * cols() + *from];
                continue;
            }
            // Already filled, since columns run left to right; a run of new cells thus passes the
            // wall or floor picture along from one to the next.
            const Cell& before = cells[at - 1];
            const bool edge = (r == 0 || r + 1 == rows()) && before.kind == CellKind::Wall;
            cells[at] = edge ? before : Cell{CellKind::Floor, before.floor_sprite, 0};
            if (edge)
                chosen[at] = chosen[at - 1];
        }
    for (size_t r = 0; r < new_rows; ++r)
        for (size_t c = 0; c < new_cols; ++c) {
            const std::optional<size_t> from = old_index(r, rows(), new_rows);
            const size_t at = r * new_cols + c;
            if (from) {
                after.maze.grid.cells[at] = cells[*from * new_cols + c];
                after.chosen[at] = chosen[*from * new_cols + c];
                continue;
            }
            // Rows run downwards and row 0 is never new, so the cell above exists and is final.
            const Cell& above = after.maze.grid.cells[at - new_cols];
            const bool edge = (c == 0 || c + 1 == new_cols) && above.kind == CellKind::Wall;
            after.maze.grid.cells[at] = edge ? above : Cell{CellKind::Floor, above.floor_sprite, 0};
            if (edge)
                after.chosen[at] = after.chosen[at - new_cols];
        }
    // The swap happens before `done` runs, so the undo limit is reckoned from the new grid's size.
    done(std::exchange(m_now, std::move(after)));
}

void MazeEdit::set_title(std::string title) {
    if (title == m_now.maze.title)
        return;
    Snapshot before = m_now;
    m_now.maze.title = std::move(title);
    done(std::move(before));
}

bool MazeEdit::undo() {
    if (m_undo.empty())
        return false;
    // Bypasses `done`, which would clear the redo stack. The version still rises instead of
    // returning to its old number, so a view made before the undo is seen to be stale.
    m_redo.push_back(std::exchange(m_now, std::move(m_undo.back())));
    m_undo.pop_back();
    ++m_version;
    return true;
}

bool MazeEdit::redo() {
    if (m_redo.empty())
        return false;
    // Takes back a state that `undo` had moved over, so the two stacks together hold as many as
    // before and need no trimming.
    m_undo.push_back(std::exchange(m_now, std::move(m_redo.back())));
    m_redo.pop_back();
    ++m_version;
    return true;
}

namespace {

// One line per row, a character per cell from `of`.
template <class Of> std::string map_text(const MazeGrid& grid, Of of) {
    std::string text;
    // The extra one per row is the newline: 7 rows of 9 cells take 70 characters.
    text.reserve(grid.rows * (grid.cols + 1));
    for (size_t r = 0; r < grid.rows; ++r) {
        for (size_t c = 0; c < grid.cols; ++c)
            text.push_back(of(grid.cells[r * grid.cols + c]));
        text.push_back('\n');
    }
    return text;
}

std::string floors_text(const MazeGrid& grid) {
    return map_text(grid, [](const Cell& cell) { return kSpriteAlphabet[cell.floor_sprite]; });
}

std::string pictures_text(const MazeGrid& grid) {
    return map_text(grid, [](const Cell& cell) { return kSpriteAlphabet[cell.object_sprite]; });
}

} // namespace

std::string MazeEdit::objects_text(const MazeGrid& grid) {
    return map_text(grid, [](const Cell& cell) { return object_char(cell.kind); });
}

std::string MazeEdit::objects_text() const {
    return objects_text(m_now.maze.grid);
}

std::string MazeEdit::floors_text() const {
    // The `::` is needed because the member of the same name hides the free function.
    return ::floors_text(m_now.maze.grid);
}

std::string MazeEdit::pictures_text() const {
    return ::pictures_text(m_now.maze.grid);
}

Res<void> MazeEdit::write_maze(const Maze& maze, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return err("cannot make '" + dir + "': " + ec.message());
    // All six texts are built before the first write. The first write that fails ends the loop and
    // returns its error, with the files listed before it already replaced.
    const std::pair<const char*, std::string> files[] = {
        {"title", maze.title},
        {"music", maze.music},
        {"ambient", maze.ambient},
        {"objects.map", objects_text(maze.grid)},
        {"sprites_floors.map", ::floors_text(maze.grid)},
        {"sprites_objects.map", ::pictures_text(maze.grid)},
    };
    for (const auto& [name, text] : files)
        TRY_VOID_CTX(replace_file(in_folder(dir, name), text),
                     "cannot write '" + in_folder(dir, name) + "'");
    return {};
}
