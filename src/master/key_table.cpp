/*
 * One table, built at compile time, ties each action to its keys, the place it applies and its
 * help text, and the functions here all read from it. `binding` looks a row up by action, `take`
 * polls that row's command and keys on the input, and `help_block` walks the rows in order to
 * write the `--help` text. Nothing needs setting up before the first call, and nothing here
 * changes the table afterwards.
 */
#include "master/key_table.h"

#include <algorithm>

namespace key_table {

namespace {

// A binding's keys from a list.
template <size_t N>
constexpr Binding bind(Action action, Where where, const Key (&keys)[N],
                       std::string_view help_keys = {}, std::string_view help_does = {},
                       std::string_view readme = {}) {
    // Six is the size of `Binding::keys`, so the two must change together; a longer list does not
    // compile.
    static_assert(N <= 6, "six keys at most");
    Binding binding{.action = action,
                    .where = where,
                    .count = static_cast<uint8_t>(N),
                    .help_keys = help_keys,
                    .help_does = help_does,
                    .readme = readme};
    // Slots past `count` keep a zero key that is no binding, so readers must stop at `count`:
    // {Key::H} fills slot 0 and leaves five unused.
    for (size_t i = 0; i < N; ++i)
        binding.keys[i] = keys[i];
    return binding;
}

// Undo and redo: a command, which the input gives for Backspace and for the
// keys labelled U, Z and Y (and for a pad's buttons).
constexpr Binding command(Action action, Command command, std::string_view help_keys,
                          std::string_view help_does, std::string_view readme) {
    // `count` stays 0 here, so the key loop in `take` does nothing for these rows and only the
    // command is polled.
    return {.action = action,
            .where = Where::Play,
            .command = command,
            .help_keys = help_keys,
            .help_does = help_does,
            .readme = readme};
}

using enum Action;
using Where::Chooser;
using Where::Editor;
using Where::Play;
using Where::PlayTest;
using Where::Settings;

// Row order decides the order of the help lines, while lookups go by action. A row without help
// text can share the one above: Opacity's "L  [  ]  P" also covers ScaleDown, ScaleUp and Figure.
// A key may stand in several rows even for one place, as Key::Up does for `Up` and `Yes` in the
// menu, so the caller settles the meaning by the action it takes.
constexpr auto kTable = std::to_array<Binding>({
    // The movement groups, as the rules name them; W A S D go by their place.
    bind(TurnLeft, Play, {Key::Left, Key::Kp4, Key::A}, "arrows, W A S D, keypad 8 2 4 6",
         "turn (left, right) and step (up, down)"),
    bind(TurnRight, Play, {Key::Right, Key::Kp6, Key::D}),
    bind(StepForward, Play, {Key::Up, Key::Kp8, Key::W}),
    bind(StepBackward, Play, {Key::Down, Key::Kp2, Key::S}),
    command(Undo, Command::Undo, "Backspace, U, Z", "take the last step or turn back",
            "Backspace U Z"),
    command(Redo, Command::Redo, "Y", "do it again", "Y"),
    bind(WayOn, Play, {Key::Enter}, "Enter",
         "offer the next maze; again: go there\n(a maze not done asks first); in the\nmenu: "
         "confirm",
         "Enter"),
    bind(Hint, Play, {Key::H}, "H", "a hint: the best line's next move", "H"),
    bind(ShowLine, Play, {Key::B}, "B", "the best line, shown from the start", "B"),
    bind(Opacity, Play, {Key::L}, "L  [  ]  P", "how the player is drawn", "L"),
    bind(ScaleDown, Play, {Key::LeftBracket}, {}, {}, "["),
    bind(ScaleUp, Play, {Key::RightBracket}, {}, {}, "]"),
    bind(Figure, Play, {Key::P}, {}, {}, "P"),
    bind(Numbers, Play, {Key::N}, "N", "the numbers in every cell", "N"),
    bind(Telemetry, Play, {Key::T}, "T", "the telemetry", "T"),
    bind(Menu, Play, {Key::Escape}, "Escape",
         "the menu: resume, restart, mazes, help,\ncredits, about, settings, quit", "Escape"),
    bind(Reload, PlayTest, {Key::F5}, {}, {}, "F5"),
    bind(HideFindings, PlayTest, {Key::F6}, {}, {}, "F6"),
    // The menu's key groups.
    bind(Up, Where::Menu, {Key::Up, Key::Kp8}, "Up, Down, Home, End, PgUp, PgDn",
         "in the menu: choose"),
    bind(Down, Where::Menu, {Key::Down, Key::Kp2}),
    bind(First, Where::Menu, {Key::Home, Key::Kp7, Key::PageUp, Key::Kp9}),
    bind(Last, Where::Menu, {Key::End, Key::Kp1, Key::PageDown, Key::Kp3}),
    bind(Yes, Where::Menu, {Key::Up, Key::Kp8, Key::PageUp, Key::Kp9, Key::Home, Key::Kp7}),
    bind(No, Where::Menu, {Key::Down, Key::Kp2, Key::PageDown, Key::Kp3, Key::End, Key::Kp1}),
    bind(Confirm, Where::Menu, {Key::Enter}),
    bind(Back, Where::Menu, {Key::Escape}),
    // The maze chooser moves by one, by a page, or to either end.
    bind(PreviousMaze, Chooser, {Key::Up, Key::Kp8}),
    bind(NextMaze, Chooser, {Key::Down, Key::Kp2}),
    bind(PageBack, Chooser, {Key::PageUp, Key::Kp9}),
    bind(PageOn, Chooser, {Key::PageDown, Key::Kp3}),
    bind(FirstMaze, Chooser, {Key::Home, Key::Kp7}),
    bind(LastMaze, Chooser, {Key::End, Key::Kp1}),
    bind(ChooserLine, Chooser, {Key::B}),
    bind(Less, Settings, {Key::Left, Key::Kp4}, "Left, Right", "on the settings page: change"),
    bind(More, Settings, {Key::Right, Key::Kp6}),
    // The maze editor; undo and redo are play's commands, Ctrl+S its own.
    bind(CursorLeft, Editor, {Key::Left, Key::Kp4}),
    bind(CursorRight, Editor, {Key::Right, Key::Kp6}),
    bind(CursorUp, Editor, {Key::Up, Key::Kp8}),
    bind(CursorDown, Editor, {Key::Down, Key::Kp2}),
    bind(Paint, Editor, {Key::Space, Key::Enter}, {}, {}, "Space Enter"),
    bind(PaintFloor, Editor, {Key::Num1}, {}, {}, "1"),
    bind(PaintWall, Editor, {Key::Num2}, {}, {}, "2"),
    bind(PaintChasm, Editor, {Key::Num3}, {}, {}, "3"),
    bind(PaintSplitter, Editor, {Key::Num4}, {}, {}, "4"),
    bind(PaintExit, Editor, {Key::Num5}, {}, {}, "5"),
    bind(PaintStart, Editor, {Key::Num6}, {}, {}, "6"),
    bind(NextKind, Editor, {Key::Tab}, {}, {}, "Tab"),
    bind(FloorBack, Editor, {Key::LeftBracket}, {}, {}, "["),
    bind(FloorOn, Editor, {Key::RightBracket}, {}, {}, "]"),
    bind(ObjectBack, Editor, {Key::Minus, Key::KpMinus}, {}, {}, "-"),
    bind(ObjectOn, Editor, {Key::Equals, Key::KpPlus}, {}, {}, "="),
    bind(EditTitle, Editor, {Key::F2}, {}, {}, "F2"),
    bind(WritePar, Editor, {Key::P}, {}, {}, "P"),
    bind(PlayMaze, Editor, {Key::F5}, {}, {}, "F5"),
    bind(EditorHelp, Editor, {Key::F1}, {}, {}, "F1"),
    bind(LeaveEditor, Editor, {Key::Escape}, {}, {}, "Escape"),
});

// Every action has exactly one row, so `binding` always finds one.
constexpr bool one_row_each() {
    // Walks the values from 0 to `LeaveEditor`, so the enum must have no gaps and a new action
    // belongs before that one; placed after it, it would go unchecked.
    for (int a = 0; a <= static_cast<int>(Action::LeaveEditor); ++a)
        if (std::ranges::count(kTable, static_cast<Action>(a), &Binding::action) != 1)
            return false;
    return true;
}
static_assert(one_row_each(), "every action has one row of the key table");

// The column where `--help` writes what the keys do.
constexpr size_t kDoesColumn = 36;

} // namespace

std::span<const Binding> table() {
    return kTable;
}

// The search result is dereferenced without a test because `one_row_each` has proved a row for
// each named action. The reference points into the static table and stays valid for the whole run.
const Binding& binding(Action action) {
    return *std::ranges::find(kTable, action, &Binding::action);
}

// `where` is not consulted: Key::P is `Figure` in play and `WritePar` in the editor, so a caller
// must ask only for actions of the screen it is on.
bool take(sys::input::System& input, Action action) {
    const Binding& b = binding(action);
    bool pressed = b.command && input.poll_command(*b.command);
    // The poll stands left of `||` so that it runs even after an earlier key was pressed; the
    // other way round, Left would short-circuit and Kp4 would not be polled.
    for (size_t i = 0; i < b.count; ++i)
        pressed = input.poll_key(b.keys[i]) || pressed;
    return pressed;
}

std::string help_block() {
    std::string text;
    for (const Binding& b : kTable) {
        if (b.help_keys.empty())
            continue;
        std::string row = "  ";
        row.append(b.help_keys);
        std::string_view does = b.help_does;
        // `first` gives a row with keys but no description its one line. Otherwise each part
        // between newlines gets a line: WayOn's text makes three.
        for (bool first = true; !does.empty() || first; first = false) {
            const size_t end = std::min(does.find('\n'), does.size());
            // Pads to column 36, or by one blank if the keys reach that far: "  H" grows from 3 to
            // 36, a row of 40 to 41. After the clear below, a continuation line is 36 blanks.
            row.resize(std::max(row.size() + 1, kDoesColumn), ' ');
            text.append(row).append(does.substr(0, end)).append("\n");
            row.clear();
            // Drops the newline as well. On the last part `end` is already the size, and removing
            // more than the view holds would be undefined.
            does.remove_prefix(std::min(end + 1, does.size()));
        }
    }
    return text;
}

} // namespace key_table
