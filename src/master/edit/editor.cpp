#include "master/edit/editor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <tuple>

#include "base/digest.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "base/number_format.h"
#include "base/replace_file.h"
#include "base/utf8.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/key_table.h"
#include "master/key_text.h"
#include "master/render_maze.h"
#include "sys/system.h"
#include "world/moves.h"

using key_table::Action;
using sys::video::Adjustment;
using sys::video::FrameView;
using sys::video::Image;

namespace edit {

namespace {

// The palette, in the order of its keys 1 to 6.
constexpr CellKind kPalette[6] = {CellKind::Floor,    CellKind::Wall, CellKind::Chasm,
                                  CellKind::Splitter, CellKind::Exit, CellKind::Start};
constexpr Action kPaintKeys[6] = {Action::PaintFloor,    Action::PaintWall, Action::PaintChasm,
                                  Action::PaintSplitter, Action::PaintExit, Action::PaintStart};

// A search without a par to go by looks as far as the designers' solver does.
constexpr int32_t kDefaultBound = 30;

// The cursor's frame (opaque yellow: blue in the top byte, opacity in the
// low one), the frame of what the palette and the strips have chosen
// (white), and the panel's backing.
constexpr uint32_t kCursorColour = 0x00FFFFFF;
constexpr uint32_t kChosenColour = 0xFFFFFFFF;
constexpr uint32_t kPanelColour = 0x202020FF;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kSelectedColour = 0xFFFF00; // cyan: the title about to be typed over
// How opaque a start cell's mark is over its floor.
constexpr uint8_t kStartAlpha = 170;

size_t palette_index(CellKind kind) {
    return static_cast<size_t>(std::ranges::find(kPalette, kind) - std::begin(kPalette));
}

std::string_view kind_id(CellKind kind) {
    switch (kind) {
    case CellKind::Floor:
        return "edit kind floor";
    case CellKind::Start:
        return "edit kind start";
    case CellKind::Wall:
        return "edit kind wall";
    case CellKind::Chasm:
        return "edit kind chasm";
    case CellKind::Exit:
        return "edit kind exit";
    case CellKind::Splitter:
        return "edit kind splitter";
    }
    return "edit kind floor";
}

// The set of pictures a kind's object is drawn from; none for a floor or a
// start, which wear their floor alone.
const std::vector<Image>* object_set(const Cosmos& cosmos, CellKind kind) {
    switch (kind) {
    case CellKind::Wall:
        return &cosmos.walls;
    case CellKind::Chasm:
        return &cosmos.chasms;
    case CellKind::Exit:
        return &cosmos.exits;
    case CellKind::Splitter:
        return &cosmos.splitters;
    case CellKind::Floor:
    case CellKind::Start:
        return nullptr;
    }
    return nullptr;
}

std::vector<Image> at_side(const std::vector<Image>& set, int32_t side) {
    std::vector<Image> out;
    out.reserve(set.size());
    for (const Image& image : set)
        out.push_back(image.scaled_to_dims(side, side));
    return out;
}

// Whether two mazes write the same six files.
bool same_maze(const Maze& a, const Maze& b) {
    return a.title == b.title && a.music == b.music && a.ambient == b.ambient &&
           a.grid.rows == b.grid.rows && a.grid.cols == b.grid.cols &&
           std::equal(a.grid.cells.begin(), a.grid.cells.end(), b.grid.cells.begin(),
                      b.grid.cells.end(), [](const Cell& x, const Cell& y) {
                          return x.kind == y.kind && x.floor_sprite == y.floor_sprite &&
                                 x.object_sprite == y.object_sprite;
                      });
}

// A square frame `line` pixels wide round a box, in frame pixels.
void frame_box(const FrameView& frame, int64_t x, int64_t y, int64_t side, int64_t line,
               uint32_t colour) {
    frame.rect(x, y, x + side - 1, y + line - 1, colour);
    frame.rect(x, y + side - line, x + side - 1, y + side - 1, colour);
    frame.rect(x, y, x + line - 1, y + side - 1, colour);
    frame.rect(x + side - line, y, x + side - 1, y + side - 1, colour);
}

// The first picture a strip shows, so that the chosen one is in it.
size_t strip_first(size_t chosen, size_t length) {
    return chosen >= length ? chosen - length + 1 : 0;
}

// `text` cut into lines of at most `width` characters, at a space where one is.
void wrap_into(std::string_view text, size_t width, std::vector<std::string>& lines) {
    while (!text.empty()) {
        if (utf8::count(text) <= width) {
            lines.emplace_back(text);
            return;
        }
        // The byte where the `width`th character ends.
        size_t end = 0;
        for (size_t n = 0; n < width && end < text.size(); ++n)
            utf8::next(text, end);
        const size_t space = text.rfind(' ', end);
        const size_t cut = space != std::string_view::npos && space > 0 ? space : end;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
}

} // namespace

Editor::Editor(EditFolders folders, MazeEdit edit, bool on_disk, const Cosmos& cosmos,
               std::function<int32_t(const std::string&)> title_width)
    : m_folders(std::move(folders)), m_edit(std::move(edit)),
      m_title_width(std::move(title_width)) {
    if (on_disk) {
        m_written = m_edit.maze();
        m_unsaved = false;
        if (Res<std::string> text = read_text(par_path(m_folders.dir), file_bounds::kPar)) {
            m_par_text = *text;
            if (Res<Par> par = parse_par(*text))
                m_par = std::move(*par);
        }
    }
    const std::string shown = std::filesystem::path(m_folders.dir).filename().string();
    m_survey = std::make_unique<MazeSurvey>(m_folders.check, shown, m_folders.data,
                                            SpriteCounts::of(cosmos));
    // The cursor starts on the maze's first start.
    const MazeGrid& grid = m_edit.maze().grid;
    for (size_t i = 0; i < grid.cells.size(); ++i)
        if (grid.cells[i].kind == CellKind::Start) {
            m_row = i / grid.cols;
            m_col = i % grid.cols;
            break;
        }
}

Editor::~Editor() = default;

Res<void> Editor::start(EditorIo io) {
    sys::System& system = io.system;
    m_term = TRY_CTX(meta::Terminal::build(system, io.fontset.get(FontSlot::Meta)),
                     "cannot lay the editor's panel out");
    m_screen = EditScreen::lay_out(*m_term, system.width(), system.height());
    const int32_t side = m_screen.picture;
    m_floors = at_side(io.cosmos.floors, side);
    m_objects.assign(6, {});
    m_palette.clear();
    for (const CellKind kind : kPalette) {
        const std::vector<Image>* set = object_set(io.cosmos, kind);
        if (set != nullptr)
            m_objects[palette_index(kind)] = at_side(*set, side);
        // A kind's picture in the palette: its first object, or a floor
        // (under the player's figure for a start).
        const std::vector<Image>& shown = set != nullptr && !set->empty() ? *set : io.cosmos.floors;
        m_palette.push_back(shown.empty() ? Image() : shown.front().scaled_to_dims(side, side));
    }
    m_start_small.reset();
    if (!io.cosmos.players.empty())
        m_start_small = io.cosmos.players.front()[kStartFacing].scaled_to_dims(side, side);
    m_texts.clear();
    m_view_version = UINT64_MAX; // the view is laid out again for this frame
    m_panel_dirty = true;
    system.input().show_pointer(true);
    // Work a run before could not write is where it was kept: said once.
    std::error_code ec;
    if (!m_told_kept && std::filesystem::exists(m_folders.unsaved, ec)) {
        m_note = filled(io.lingua.get_or_echo("edit note kept"), {{"{dir}", m_folders.unsaved}});
        m_told_kept = true;
    }
    // A close pressed while the play test ran was the play test's, which
    // takes none.
    static_cast<void>(system.input().poll_close());
    follow(io);
    return {};
}

void Editor::say(EditorIo io, std::string_view id) {
    m_note = io.lingua.get_or_echo(id);
    m_panel_dirty = true;
}

Res<Next> Editor::pass(EditorIo io) {
    if (std::optional<SurveyReport> report = m_survey->take()) {
        m_report = std::move(report);
        m_panel_dirty = true;
    }
    const Next next = take_input(io);
    if (next != Next::Stay)
        return next;
    // Any change, whatever made it, asks again before work is left.
    // What the note said (written, a warning) is of the maze before.
    if (m_edit.version() != m_last_version) {
        m_last_version = m_edit.version();
        m_warned = false;
        m_note.clear();
        m_unsaved = !m_written || !same_maze(*m_written, m_edit.maze());
        m_panel_dirty = true;
    }
    follow(io);
    draw(io);
    TRY_VOID_CTX(io.system.sync(), "cannot sync the editor's frame");
    return Next::Stay;
}

Next Editor::take_input(EditorIo io) {
    sys::input::System& in = io.system.input();
    if (io.system.quit_requested())
        return Next::Quit;
    // The window's close button leaves from wherever the editor is, as
    // Escape does from the grid: the help page and a title being typed
    // are closed first (the title as it was).
    const bool close = in.poll_close();
    if (close) {
        m_help = false;
        m_typing = false;
        m_panel_dirty = true;
    }
    if (m_help) {
        if (key_table::take(in, Action::EditorHelp) || key_table::take(in, Action::LeaveEditor)) {
            m_help = false;
            m_panel_dirty = true;
        }
        return Next::Stay;
    }
    if (m_typing) {
        take_title(io);
        return Next::Stay;
    }
    // Leaving with work not written asks once more.
    if (close || key_table::take(in, Action::LeaveEditor)) {
        if (!unsaved() || m_warned)
            return Next::Quit;
        m_warned = true;
        say(io, "edit note unsaved");
        return Next::Stay;
    }
    if (key_table::take(in, Action::PlayMaze))
        return Next::Play;
    if (key_table::take(in, Action::EditorHelp)) {
        m_help = true;
        m_panel_dirty = true;
        return Next::Stay;
    }
    if (in.poll_ctrl('s')) {
        if (Res<void> written = write_folder(); !written)
            tell(io, written.error());
        else
            note_written(io);
    }
    take_pointer(io);
    take_keys(io);
    return Next::Stay;
}

void Editor::tell(EditorIo io, const std::string& error) {
    m_note = filled(io.lingua.get_or_echo("edit note failed"), {{"{error}", error}});
    m_panel_dirty = true;
}

void Editor::note_written(EditorIo io) {
    m_note = filled(io.lingua.get_or_echo("edit note written"), {{"{dir}", m_folders.dir}});
    // A par of another map stays beside the maze until P writes the new one.
    if (m_par && !par_of_this_map())
        m_note.append(" ").append(io.lingua.get_or_echo("edit note par stale"));
    m_panel_dirty = true;
}

void Editor::take_title(EditorIo io) {
    sys::input::System& in = io.system.input();
    // Every key goes to the title: none of them edits the maze meanwhile.
    static_cast<void>(in.poll_command(Command::Undo));
    static_cast<void>(in.poll_command(Command::Redo));
    // What was typed comes first: text and Enter in one pass keep the text.
    // The title as it was stands selected: the first character typed (or a
    // Backspace) replaces it whole, as a field of any editor does.
    const std::string_view typed = in.typed();
    const bool backspace = in.poll_key(Key::Backspace);
    // A key that moves the caret keeps the old title to be mended at its end.
    if (in.poll_keys({Key::Left, Key::Right, Key::Home, Key::End, Key::Up, Key::Down})) {
        m_selected = false;
        m_panel_dirty = true;
    }
    if (m_selected && (!typed.empty() || backspace)) {
        m_draft.clear();
        m_selected = false;
    } else if (backspace && !m_draft.empty()) {
        // The last character, however many bytes it has.
        size_t last = m_draft.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(m_draft[last]) & 0xC0) == 0x80)
            --last;
        m_draft.erase(last);
    }
    // A title is one line: what the keyboard types has no line break, and
    // control characters are left out.
    for (const char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            m_draft.push_back(c);
    m_panel_dirty = m_panel_dirty || backspace || !typed.empty();
    if (in.poll_key(Key::Escape)) {
        m_typing = false;
        m_note.clear();
        m_panel_dirty = true;
    } else if (in.poll_key(Key::Enter)) {
        m_typing = false;
        m_edit.set_title(m_draft);
        m_note.clear();
        m_panel_dirty = true;
    }
}

void Editor::take_pointer(EditorIo io) {
    const sys::input::Pointer& p = io.system.input().pointer();
    if (!p.left_held)
        m_dragged.reset();
    if (!p.inside || !m_ether)
        return;
    // The pointer is told in window pixels, which the frame is stretched over.
    const auto [window_w, window_h] = io.system.video().window_size();
    const auto x =
        static_cast<int32_t>(window_w > 0 ? int64_t{p.x} * m_screen.width / window_w : p.x);
    const auto y =
        static_cast<int32_t>(window_h > 0 ? int64_t{p.y} * m_screen.height / window_h : p.y);
    // The panel first: a cell drawn under it cannot be reached there.
    if (x >= m_screen.panel_x - m_screen.cell_w / 2) {
        if (p.left_pressed)
            take_panel_click(x, y);
        return;
    }
    const std::optional<std::pair<size_t, size_t>> cell = EditScreen::cell_at(
        m_ether->layout, m_screen.width, m_screen.height, m_ether->rows, m_ether->cols, x, y);
    if (!cell)
        return;
    if (p.right_pressed) {
        // The kind under the pointer becomes the one painted.
        std::tie(m_row, m_col) = *cell;
        m_kind = m_edit.at(m_row, m_col).kind;
        m_panel_dirty = true;
        return;
    }
    if (!p.left_pressed && !(p.left_held && p.moved && m_dragged))
        return;
    // A press starts a stroke; a drag goes on with it, as one step of the
    // undo for as long as no other change came between.
    if (p.left_pressed || !m_dragged) {
        m_edit.begin_stroke();
        m_dragged = cell;
    } else {
        m_edit.continue_stroke();
    }
    // A held button paints every cell on its way once, however fast it
    // moves.
    const auto [r0, c0] = *m_dragged;
    const auto [r1, c1] = *cell;
    const int64_t dr = static_cast<int64_t>(r1) - static_cast<int64_t>(r0);
    const int64_t dc = static_cast<int64_t>(c1) - static_cast<int64_t>(c0);
    const int64_t steps = std::max({std::abs(dr), std::abs(dc), int64_t{1}});
    for (int64_t i = p.left_pressed ? steps : 1; i <= steps; ++i)
        m_edit.paint(static_cast<size_t>(static_cast<int64_t>(r0) + dr * i / steps),
                     static_cast<size_t>(static_cast<int64_t>(c0) + dc * i / steps), m_kind);
    m_edit.end_stroke();
    std::tie(m_row, m_col) = *cell;
    m_dragged = cell;
    m_panel_dirty = true;
}

void Editor::take_panel_click(int32_t x, int32_t y) {
    for (size_t k = 0; k < std::size(kPalette); ++k)
        if (m_screen.picture_box(m_screen.row_kinds, k).contains(x, y)) {
            m_kind = kPalette[k];
            m_panel_dirty = true;
            return;
        }
    const Cell& here = m_edit.at(m_row, m_col);
    const size_t length = m_screen.strip_length();
    const size_t floors_first = strip_first(here.floor_sprite, length);
    for (size_t i = 0; floors_first + i < m_floors.size() && i < length; ++i)
        if (m_screen.picture_box(m_screen.row_floors, i).contains(x, y))
            return m_edit.choose_floor(m_row, m_col, static_cast<uint8_t>(floors_first + i));
    const std::vector<Image>& objects = m_objects[palette_index(here.kind)];
    const size_t objects_first = strip_first(here.object_sprite, length);
    for (size_t i = 0; objects_first + i < objects.size() && i < length; ++i)
        if (m_screen.picture_box(m_screen.row_objects, i).contains(x, y))
            return m_edit.choose_object(m_row, m_col, static_cast<uint8_t>(objects_first + i));
}

void Editor::move_cursor(int dr, int dc) {
    const MazeGrid& grid = m_edit.maze().grid;
    m_row = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(m_row) + dr, 0,
                                                    static_cast<int64_t>(grid.rows) - 1));
    m_col = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(m_col) + dc, 0,
                                                    static_cast<int64_t>(grid.cols) - 1));
    m_panel_dirty = true;
}

void Editor::take_keys(EditorIo io) {
    sys::input::System& in = io.system.input();
    const MazeGrid& grid = m_edit.maze().grid;
    // The arrows move the cursor; with Ctrl they change the grid's size at
    // its right and bottom edges.
    const struct {
        Action action;
        Key key;
        Key pad;
        int dr, dc;
    } arrows[] = {{Action::CursorLeft, Key::Left, Key::Kp4, 0, -1},
                  {Action::CursorRight, Key::Right, Key::Kp6, 0, 1},
                  {Action::CursorUp, Key::Up, Key::Kp8, -1, 0},
                  {Action::CursorDown, Key::Down, Key::Kp2, 1, 0}};
    for (const auto& arrow : arrows) {
        const bool ctrl = in.with_ctrl(arrow.key) || in.with_ctrl(arrow.pad);
        if (!key_table::take(in, arrow.action))
            continue;
        if (!ctrl) {
            move_cursor(arrow.dr, arrow.dc);
            continue;
        }
        const size_t rows = grid.rows, cols = grid.cols;
        m_edit.resize(
            static_cast<size_t>(std::max<int64_t>(1, static_cast<int64_t>(rows) + arrow.dr)),
            static_cast<size_t>(std::max<int64_t>(1, static_cast<int64_t>(cols) + arrow.dc)));
        move_cursor(0, 0);
    }
    for (size_t k = 0; k < std::size(kPalette); ++k)
        if (key_table::take(in, kPaintKeys[k])) {
            m_kind = kPalette[k];
            m_panel_dirty = true;
        }
    if (key_table::take(in, Action::NextKind)) {
        m_kind = kPalette[(palette_index(m_kind) + 1) % std::size(kPalette)];
        m_panel_dirty = true;
    }
    if (key_table::take(in, Action::Paint))
        m_edit.paint(m_row, m_col, m_kind);
    if (key_table::take(in, Action::FloorBack))
        step_picture(true, -1);
    if (key_table::take(in, Action::FloorOn))
        step_picture(true, 1);
    if (key_table::take(in, Action::ObjectBack))
        step_picture(false, -1);
    if (key_table::take(in, Action::ObjectOn))
        step_picture(false, 1);
    // Ctrl with Z or Y undoes and redoes too, by the letter on the key:
    // on a keyboard whose Z stands where play steps forward, the command
    // alone never comes. Each is taken once, whichever gave it.
    const bool undo = key_table::take(in, Action::Undo);
    const bool undo_by_letter = in.poll_ctrl('z');
    if (undo || undo_by_letter)
        m_edit.undo();
    const bool redo = key_table::take(in, Action::Redo);
    const bool redo_by_letter = in.poll_ctrl('y');
    if (redo || redo_by_letter)
        m_edit.redo();
    if (key_table::take(in, Action::WritePar))
        write_par(io);
    if (key_table::take(in, Action::EditTitle)) {
        m_typing = true;
        m_draft = m_edit.maze().title;
        m_selected = true;
        say(io, "edit note title");
    }
}

void Editor::step_picture(bool floor, int delta) {
    const Cell& here = m_edit.at(m_row, m_col);
    const size_t count = floor ? m_floors.size() : m_objects[palette_index(here.kind)].size();
    if (count == 0)
        return;
    const size_t now = floor ? here.floor_sprite : here.object_sprite;
    const size_t next = now >= count ? 0
                        : delta > 0  ? (now + 1) % count
                                     : (now + count - 1) % count;
    if (floor)
        m_edit.choose_floor(m_row, m_col, static_cast<uint8_t>(next));
    else
        m_edit.choose_object(m_row, m_col, static_cast<uint8_t>(next));
}

Res<void> Editor::write_folder() {
    TRY_VOID(m_edit.write(m_folders.dir));
    // Work kept from a run before is in the folder now, or given up for it.
    std::error_code ec;
    std::filesystem::remove_all(m_folders.unsaved, ec);
    m_written = m_edit.maze();
    m_unsaved = false;
    m_warned = false;
    return {};
}

void Editor::write_par(EditorIo io) {
    const bool current = report_current();
    if (current && m_report->too_large)
        return say(io, "edit note par too large");
    if (!current || (m_report->loads && !m_report->best))
        return say(io, "edit note par wait");
    if (!m_report->loads)
        return say(io, "edit note par no load");
    if (!m_report->best->complete)
        return say(io, "edit note par cut");
    // The par names the map it was worked out on: the folder is written
    // first, so the two always agree.
    if (Res<void> written = write_folder(); !written)
        return tell(io, written.error());
    const Par par{m_report->bound, m_report->best_free, m_report->best->moves,
                  m_report->map_digest};
    const std::string text = par_text(par);
    Res<void> written = parse_par(text) ? replace_file(par_path(m_folders.dir), text)
                                        : Res<void>(err("the par would not read back"));
    if (!written) {
        tell(io, written.error());
    } else {
        m_par = par;
        m_par_text = text;
        m_asked = UINT64_MAX; // the check looks at the new par
        m_note = filled(
            io.lingua.get_or_echo("edit note par written"),
            {{"{share}", format_share(par.free)}, {"{moves}", std::to_string(par.line.size())}});
    }
    m_panel_dirty = true;
}

Res<std::string> Editor::write_play_copy() {
    TRY_VOID_CTX(MazeEdit::write_maze(m_edit.maze(), m_folders.play),
                 "cannot write the play test's copy");
    // The play test's par: the search's own for this very edit, or the
    // folder's while it was worked out on this map; none otherwise, so a
    // hint never follows a line of another maze.
    const std::string map = digest(m_edit.objects_text());
    std::optional<Par> par;
    if (report_current() && m_report->best && m_report->best->complete)
        par = Par{m_report->bound, m_report->best_free, m_report->best->moves, map};
    else if (m_par && m_par->maze == map)
        par = m_par;
    const std::string path = par_path(m_folders.play);
    if (par) {
        TRY_VOID_CTX(replace_file(path, par_text(*par)), "cannot write the play test's par");
    } else {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return m_folders.play;
}

Res<std::string> Editor::keep_unsaved() {
    // A new maze nobody touched is no work to keep.
    if (!unsaved() || (!m_written && m_edit.version() == 0))
        return std::string();
    TRY_VOID(MazeEdit::write_maze(m_edit.maze(), m_folders.unsaved));
    return m_folders.unsaved;
}

bool Editor::report_current() const {
    return m_report && m_report->question == m_question && m_asked == m_edit.version();
}

bool Editor::par_of_this_map() const {
    if (!m_par)
        return false;
    if (m_map_version != m_edit.version()) {
        m_map = digest(m_edit.objects_text());
        m_map_version = m_edit.version();
    }
    return m_par->maze == m_map;
}

bool Editor::wait_for_best(int millis) {
    for (int waited = 0;; waited += 5) {
        if (std::optional<SurveyReport> report = m_survey->take())
            m_report = std::move(report);
        if (report_current() && !m_report->solving)
            return true;
        if (waited >= millis)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Editor::follow(EditorIo io) {
    const uint64_t version = m_edit.version();
    if (version != m_asked) {
        const Maze& maze = m_edit.maze();
        m_survey->ask(++m_question, version, maze, m_par ? m_par->bound : kDefaultBound,
                      m_title_width ? m_title_width(maze.title) : 0, m_par_text);
        m_asked = version;
        m_panel_dirty = true;
    }
    if (version == m_view_version)
        return;
    // The view of this edit: the maze as play would lay it out in the
    // grid's room, drawn by play's own stage.
    m_view_version = version;
    move_cursor(0, 0);
    m_ether = Ether::from_maze(m_edit.maze(), m_screen.width, m_screen.height);
    m_ether->layout = m_screen.grid(m_ether->rows, m_ether->cols);
    m_render = std::make_unique<MRenderMaze>();
    Context ctx{io.system, io.fontset, io.lingua, io.cosmos, m_state, *m_ether, m_bare.session};
    if (Res<void> started = m_render->start(ctx); !started)
        m_render.reset();
    m_starts.clear();
    for (size_t i = 0; i < m_ether->cells.size(); ++i)
        if (m_ether->cells[i].kind == CellKind::Start)
            m_starts.push_back(i);
    const int32_t side = m_ether->layout.cell_size;
    m_start.reset();
    if (!io.cosmos.players.empty() && side > 0)
        m_start = io.cosmos.players.front()[kStartFacing].scaled_to_dims(side, side);
}

void Editor::draw(EditorIo io) {
    const std::optional<FrameView> frame = io.system.frame();
    if (!frame)
        return;
    if (m_help)
        return draw_help(io);
    Context ctx{io.system, io.fontset, io.lingua, io.cosmos, m_state, *m_ether, m_bare.session};
    if (!m_render || !m_render->run(ctx))
        frame->clear();
    const Layout& layout = m_ether->layout;
    const int32_t side = layout.cell_size;
    if (m_start)
        for (const size_t i : m_starts)
            frame->image(*m_start, layout.cell_left(frame->width(), i % m_ether->cols),
                         layout.cell_top(frame->height(), i / m_ether->cols),
                         Adjustment::Alpha(kStartAlpha));
    frame_box(*frame, layout.cell_left(frame->width(), m_col),
              layout.cell_top(frame->height(), m_row), side, std::clamp(side / 20, 1, 12),
              kCursorColour);
    draw_panel(io);
    // The title, under the grid where play shows it, with a caret while typed.
    const std::string& title = m_typing ? m_draft : m_edit.maze().title;
    m_line.assign(title);
    if (m_typing && !m_selected)
        m_line.append("|");
    const uint32_t colour = m_typing && m_selected ? kSelectedColour : kTitleColour;
    if (!m_line.empty())
        if (const Res<const Image*> image =
                m_texts.get(io.fontset.get(FontSlot::MazeTitle), m_line,
                            std::max(1, m_screen.panel_x - 3 * m_screen.cell_w), colour)) {
            const int32_t room = m_screen.panel_x;
            const int32_t x = std::max(0, (room - (*image)->width()) / 2);
            const int32_t y = frame->height() - (*image)->height() - m_screen.cell_h;
            frame->text_image(**image, 160, m_screen.cell_w / 2, x, y);
        }
}

void Editor::draw_panel(EditorIo io) {
    const std::optional<FrameView> frame = io.system.frame();
    const EditScreen& s = m_screen;
    frame->rect(s.panel_x - s.cell_w / 2, 0, frame->width() - 1, frame->height() - 1, kPanelColour);
    const Cell& here = m_edit.at(m_row, m_col);
    const size_t length = s.strip_length();
    const int32_t line = std::max(2, s.picture / 16);
    // The palette, the kind it paints framed; a start wears the player's figure.
    for (size_t k = 0; k < m_palette.size(); ++k) {
        const Box box = s.picture_box(s.row_kinds, k);
        frame->image(m_palette[k], box.x, box.y);
        if (kPalette[k] == CellKind::Start && m_start_small)
            frame->image(*m_start_small, box.x, box.y, Adjustment::Alpha(kStartAlpha));
        if (kPalette[k] == m_kind)
            frame_box(*frame, box.x, box.y, box.side, line, kChosenColour);
    }
    // The cell's floor and its object's pictures, each strip with the
    // cell's own framed.
    const auto strip = [&](int32_t row, const std::vector<Image>& set, size_t chosen) {
        const size_t first = strip_first(chosen, length);
        for (size_t i = 0; first + i < set.size() && i < length; ++i) {
            const Box box = s.picture_box(row, i);
            frame->image(set[first + i], box.x, box.y);
            if (first + i == chosen)
                frame_box(*frame, box.x, box.y, box.side, line, kChosenColour);
        }
    };
    strip(s.row_floors, m_floors, here.floor_sprite);
    strip(s.row_objects, m_objects[palette_index(here.kind)], here.object_sprite);
    if (m_panel_dirty) {
        print_panel(io);
        m_panel_dirty = false;
    }
    m_term->render_over(io.system, io.fontset.get(FontSlot::Meta));
}

void Editor::print_panel(EditorIo io) {
    meta::Terminal& term = *m_term;
    const EditScreen& s = m_screen;
    const Lingua& lingua = io.lingua;
    term.clear();
    const int32_t x = s.panel_col;
    const auto width = static_cast<size_t>(s.panel_cols());
    const auto print = [&](std::string_view text, int32_t row) {
        std::vector<std::string> lines;
        wrap_into(text, width, lines);
        if (!lines.empty())
            term.print(lines.front(), x, row);
    };
    const std::string name = std::filesystem::path(m_folders.dir).filename().string();
    std::string heading = filled(lingua.get_or_echo("edit heading"), {{"{name}", name}});
    if (unsaved())
        heading.append(" ").append(lingua.get_or_echo("edit unsaved"));
    print(heading, s.row_heading);
    const Cell& here = m_edit.at(m_row, m_col);
    const std::string kind_here(lingua.get_or_echo(kind_id(here.kind)));
    print(filled(lingua.get_or_echo("edit cell"), {{"{row}", std::to_string(m_row + 1)},
                                                   {"{col}", std::to_string(m_col + 1)},
                                                   {"{kind}", kind_here}}),
          s.row_cell);
    print(filled(lingua.get_or_echo("edit paints"),
                 {{"{kind}", std::string(lingua.get_or_echo(kind_id(m_kind)))}}),
          s.row_kinds);
    for (size_t k = 0; k < std::size(kPalette); ++k) {
        const Box box = s.picture_box(s.row_kinds, k);
        term.print(std::to_string(k + 1), (box.x - s.offset_x) / s.cell_w, s.row_kinds + 3);
    }
    print(with_key_labels(lingua.get_or_echo("edit floor pictures")), s.row_floors);
    print(with_key_labels(filled(
              lingua.get_or_echo(has_object(here.kind) ? "edit object pictures" : "edit no object"),
              {{"{kind}", kind_here}})),
          s.row_objects);
    // What the search found, for this edit or still on its way.
    const bool current = report_current();
    const std::string bound = std::to_string(m_report ? m_report->bound : kDefaultBound);
    if (current && !m_report->loads) {
        print(lingua.get_or_echo("edit no load"), s.row_best);
    } else if (current && m_report->too_large) {
        print(filled(lingua.get_or_echo("edit too large"), {{"{n}", std::to_string(kSurveyCells)}}),
              s.row_best);
    } else if (!current || !m_report->best) {
        print(filled(lingua.get_or_echo("edit searching"), {{"{bound}", bound}}), s.row_best);
    } else {
        const Solution& best = *m_report->best;
        const std::string_view id = !best.complete       ? "edit best cut"
                                    : best.moves.empty() ? "edit best none"
                                                         : "edit best";
        print(filled(lingua.get_or_echo(id), {{"{bound}", bound},
                                              {"{share}", format_share(m_report->best_free)},
                                              {"{moves}", std::to_string(best.moves.size())},
                                              {"{states}", std::to_string(best.states)}}),
              s.row_best);
        if (!best.moves.empty())
            print(key_letters(best.moves), s.row_line);
    }
    if (!m_par) {
        print(lingua.get_or_echo("edit par none"), s.row_par);
    } else {
        print(with_key_labels(
                  filled(lingua.get_or_echo(par_of_this_map() ? "edit par" : "edit par stale"),
                         {{"{share}", format_share(m_par->free)},
                          {"{moves}", std::to_string(m_par->line.size())}})),
              s.row_par);
    }
    // What the check finds, as many lines as there is room for.
    int32_t row = s.row_findings;
    if (!m_report) {
        print(lingua.get_or_echo("edit checking"), row);
    } else if (m_report->findings.empty()) {
        print(lingua.get_or_echo("edit findings none"), row);
    } else {
        const size_t warnings = m_report->findings.size() - m_report->errors;
        print(filled(lingua.get_or_echo("edit findings"),
                     {{"{errors}", std::to_string(m_report->errors)},
                      {"{warnings}", std::to_string(warnings)}}),
              row);
        std::vector<std::string> lines;
        for (const Finding& finding : m_report->findings)
            wrap_into(finding_line(finding), width, lines);
        for (const std::string& text : lines) {
            if (++row > s.findings_end())
                break;
            term.print(text, x, row);
        }
    }
    std::vector<std::string> note;
    wrap_into(m_note, width, note);
    for (size_t i = 0; i < note.size() && i < 2; ++i)
        term.print(note[i], x, s.row_note - 1 + static_cast<int32_t>(i));
    print(with_key_labels(lingua.get_or_echo("edit keys")), s.row_keys);
}

void Editor::draw_help(EditorIo io) {
    meta::Terminal& term = *m_term;
    if (!m_panel_dirty)
        return term.render(io.system, io.fontset.get(FontSlot::Meta));
    m_panel_dirty = false;
    term.clear();
    term.print_align(io.lingua.get_or_echo("edit help title"), 1, meta::Align::Centre);
    for (int n = 1; n < 100; ++n) {
        char id[32];
        std::snprintf(id, sizeof id, "edit help %02d", n);
        const std::optional<std::string_view> line = io.lingua.get(id);
        if (!line)
            break;
        term.print_left(with_key_labels(*line), 2 + n);
    }
    term.render(io.system, io.fontset.get(FontSlot::Meta));
}

} // namespace edit
