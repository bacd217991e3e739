// The maze editor on the game's own frame: the grid drawn as play draws it,
// with a cursor the arrows and the pointer move, and beside it a panel: the
// palette of kinds, the pictures of the cell under the cursor, the best line
// the exact search finds within the bound, the par, and what the designers'
// check finds, all worked out off the frame after every edit. Every change
// goes through the model (world/maze_edit.h), so each is undone whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "master/edit/edit_screen.h"
#include "master/meta/terminal.h"
#include "persist/state.h"
#include "sys/video/image.h"
#include "sys/video/text_cache.h"
#include "world/ether.h"
#include "world/maze_edit.h"
#include "world/maze_survey.h"
#include "world/par.h"
#include "world/session.h"

namespace sys {
class System;
}
class Fontset;
class Lingua;
class Cosmos;
class MRenderMaze;

namespace edit {

// What the editor is handed for a run; it owns none of it.
struct EditorIo {
    sys::System& system;
    const Fontset& fontset;
    Lingua& lingua;
    const Cosmos& cosmos;
};

// Where the run goes after a pass.
enum class Next : uint8_t { Stay, Play, Quit };

// Where the editor keeps what it writes for itself: the maze as the check
// and the play test read it, and the work of a run that had to end unsaved.
struct EditFolders {
    std::string dir;     // the designer's maze folder, written by Ctrl+S
    std::string check;   // the survey's copy
    std::string play;    // the play test's copy
    std::string unsaved; // where a run ended by a signal keeps unsaved work
    std::string data;    // the content folder
};

class Editor {
  public:
    // The maze `edit` of the folder `folders.dir`; `on_disk` when it was
    // read from there (a new maze is written first by Ctrl+S). A title
    // measures `title_width` pixels in the title font on the shipped frame.
    Editor(EditFolders folders, MazeEdit edit, bool on_disk, const Cosmos& cosmos,
           std::function<int32_t(const std::string&)> title_width);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Lays the screen out for the frame (again after a play test, whose
    // settings may have changed it).
    [[nodiscard]] Res<void> start(EditorIo io);
    // One pass: the pass's input, the edits it asks for, the frame drawn,
    // then the facade's sync (the present and the next pass's input).
    [[nodiscard]] Res<Next> pass(EditorIo io);
    // Writes the play test's copy of the maze, with a par when one is
    // known for this very map; its folder.
    [[nodiscard]] Res<std::string> write_play_copy();
    // A run ended with work not written: the work is written aside and the
    // folder named; empty when nothing was unsaved.
    [[nodiscard]] Res<std::string> keep_unsaved();

    const MazeEdit& model() const { return m_edit; }
    // Whether the maze differs from what is on disk (or is not there yet).
    bool unsaved() const { return m_unsaved; }
    size_t cursor_row() const { return m_row; }
    size_t cursor_col() const { return m_col; }
    CellKind kind() const { return m_kind; }
    // The newest report the panel shows; none before the first.
    const std::optional<SurveyReport>& report() const { return m_report; }
    // The panel's note: a text id's text, or an error.
    const std::string& note() const { return m_note; }
    // Says in the panel that something could not be written.
    void tell(EditorIo io, const std::string& error);
    const EditScreen& screen() const { return m_screen; }
    // Whether the folder's par was worked out on the map as it is now.
    bool par_of_this_map() const;
    // Whether the report is the answer to the last question, of this edit.
    bool report_current() const;
    // Waits (tests only) until the report of the current edit has its best
    // line, at most `millis` milliseconds; true when it came.
    bool wait_for_best(int millis);

  private:
    // Input, by what has it: the help page, the title typed, the pointer,
    // the keys.
    Next take_input(EditorIo io);
    void take_title(EditorIo io);
    void take_pointer(EditorIo io);
    void take_panel_click(int32_t x, int32_t y);
    void note_written(EditorIo io);
    void take_keys(EditorIo io);
    void step_picture(bool floor, int delta);
    void move_cursor(int dr, int dc);
    [[nodiscard]] Res<void> write_folder();
    void write_par(EditorIo io);
    // After an edit: the view and the survey follow.
    void follow(EditorIo io);
    void draw(EditorIo io);
    void draw_panel(EditorIo io);
    void print_panel(EditorIo io);
    void draw_help(EditorIo io);
    void say(EditorIo io, std::string_view id);

    EditFolders m_folders;
    MazeEdit m_edit;
    std::optional<Maze> m_written; // the maze as last read or written; none for a new one
    bool m_unsaved = true;
    std::function<int32_t(const std::string&)> m_title_width;
    std::optional<Par> m_par; // the folder's par, as last read or written
    std::string m_par_text;   // its file's text, read or not, for the check
    // The digest of the objects map at `m_map_version`, worked out when asked.
    mutable std::string m_map;
    mutable uint64_t m_map_version = UINT64_MAX;
    std::unique_ptr<MazeSurvey> m_survey;
    std::optional<SurveyReport> m_report;
    uint64_t m_asked = UINT64_MAX; // the version the survey was asked about
    uint64_t m_question = 0;       // the number of the last question asked

    size_t m_row = 0;
    size_t m_col = 0;
    CellKind m_kind = CellKind::Wall;
    bool m_help = false;
    bool m_typing = false;
    std::string m_draft;         // the title as it is typed
    bool m_selected = false;     // the draft is the old title, which typing replaces
    bool m_warned = false;       // Escape with unsaved work said what a second one does
    uint64_t m_last_version = 0; // the version the last pass ended at
    std::string m_note;
    bool m_told_kept = false;
    // Painting by dragging: the last cell painted, so a held button paints
    // each cell once.
    std::optional<std::pair<size_t, size_t>> m_dragged;

    // The view: the world of the maze at `m_view_version` and the stage
    // that draws it, rebuilt after every edit.
    EditScreen m_screen;
    uint64_t m_view_version = UINT64_MAX;
    std::optional<Ether> m_ether;
    std::unique_ptr<MRenderMaze> m_render;
    State m_state;
    BareSession m_bare;
    std::optional<meta::Terminal> m_term;
    std::vector<sys::video::Image> m_palette;              // one picture per kind, palette order
    std::vector<sys::video::Image> m_floors;               // the floor set at picture size
    std::vector<std::vector<sys::video::Image>> m_objects; // per kind, its set
    std::optional<sys::video::Image> m_start;              // a start cell's mark at cell size
    std::vector<size_t> m_starts;                          // the cells it marks
    std::optional<sys::video::Image> m_start_small;        // and in the palette
    std::string m_line; // the title line drawn, its room kept from frame to frame
    sys::video::TextCache m_texts{16};
    bool m_panel_dirty = true;
};

} // namespace edit
