// A maze folder as the designer edits it: the grid of cells with their
// pictures, the title and the sounds, changed one edit at a time, each edit
// undone and redone whole, and written back as the six files the game reads.
// The sprite maps follow the objects: a cell painted with another kind gets
// the picture that kind has most often in the maze (the lowest on a tie, 0
// when none has it yet), or the picture the designer chose for that kind in
// that cell before, so a wall never shows a chasm's picture number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "world/cell.h"
#include "world/maze_file.h"

class MazeEdit {
  public:
    // The kinds, in the order of `CellKind`.
    static constexpr size_t kKinds = 6;

    // A new small maze titled `title`: walls round five rows of seven cells,
    // the start at the bottom and an exit at the top, so that it plays at once.
    static MazeEdit fresh(std::string title = "New maze");
    // The maze of the folder `dir`, as the game reads it.
    [[nodiscard]] static Res<MazeEdit> open(const std::string& dir);

    const Maze& maze() const { return m_now.maze; }
    const Cell& at(size_t row, size_t col) const;

    // Each edit is one step of the undo; one that changes nothing is none.
    // Outside the grid, nothing.
    void paint(size_t row, size_t col, CellKind kind);
    void choose_floor(size_t row, size_t col, uint8_t picture);
    void choose_object(size_t row, size_t col, uint8_t picture);
    // The last row and column stay the edge: the grid grows and shrinks
    // just inside them. New cells are floor inside and continue the edge on
    // it (a walled maze stays walled); at least one row and column stay.
    void resize(size_t rows, size_t cols);
    void set_title(std::string title);

    // A stroke of the pointer, painting many cells over many passes, is one
    // step of the undo: the edits between `begin_stroke` and `end_stroke`
    // are one step, and those after a `continue_stroke` join it while no
    // other change (an edit, an undo) came between.
    void begin_stroke() { m_stroke = Stroke::Open; }
    void continue_stroke() {
        m_stroke = m_version == m_stroke_end ? Stroke::Stepped : Stroke::Open;
    }
    void end_stroke() {
        if (m_stroke == Stroke::Stepped)
            m_stroke_end = m_version;
        m_stroke = Stroke::None;
    }

    bool undo();
    bool redo();
    // Counts every change, undo and redo included: a view of the maze made
    // at one count shows it as it is for as long as the count stays.
    uint64_t version() const { return m_version; }

    // The six files' texts, and all of them written into `dir` (made when
    // missing), each replaced whole.
    std::string objects_text() const;
    std::string floors_text() const;
    std::string pictures_text() const;
    [[nodiscard]] Res<void> write(const std::string& dir) const { return write_maze(maze(), dir); }

    // The same for any maze: the map texts, and the six files written.
    static std::string objects_text(const MazeGrid& grid);
    [[nodiscard]] static Res<void> write_maze(const Maze& maze, const std::string& dir);

  private:
    struct Snapshot {
        Maze maze;
        // Per cell and kind, the object picture the designer chose there.
        std::vector<std::array<std::optional<uint8_t>, kKinds>> chosen;
    };
    explicit MazeEdit(Maze maze);
    Cell& cell(size_t row, size_t col) { return m_now.maze.grid.cells[row * cols() + col]; }
    size_t rows() const { return m_now.maze.grid.rows; }
    size_t cols() const { return m_now.maze.grid.cols; }
    uint8_t usual_picture(CellKind kind) const;
    // Keeps the state before an edit that changed something.
    void done(Snapshot before);

    // A stroke keeps only the state before its first edit.
    enum class Stroke : uint8_t { None, Open, Stepped };

    Snapshot m_now;
    uint64_t m_version = 0;
    Stroke m_stroke = Stroke::None;
    uint64_t m_stroke_end = UINT64_MAX; // the version the last stroke ended at
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
};
