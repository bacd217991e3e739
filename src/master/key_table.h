// Every key the game takes, by what it does: the action, the keys that do it
// (taken all at once, in the order listed), where it applies, and how the
// help names it. The stages and screens take their keys through `take`; the
// `--help` text writes its keys block from the table, and the tests hold the
// README's keys paragraph and the help page to it. Where keys are taken in a
// fixed order (the movement groups, the menu's groups tried one after the
// other) that order stays with the code that takes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sys/input.h"

namespace key_table {

enum class Action : uint8_t {
    // Play.
    TurnLeft,
    TurnRight,
    StepForward,
    StepBackward,
    Undo,
    Redo,
    WayOn, // offer the next maze, and go there
    Hint,
    ShowLine,
    Opacity,
    ScaleDown,
    ScaleUp,
    Figure,
    Numbers,
    Telemetry,
    Menu,         // taken by the frame loop after a pass
    Reload,       // the play test reads its maze again
    HideFindings, // the play test hides (or shows again) what the checker finds
    // The menu's screens.
    Up,
    Down,
    First,
    Last,
    Yes,
    No,
    Confirm,
    Back,
    // The maze chooser.
    PreviousMaze,
    NextMaze,
    PageBack,
    PageOn,
    FirstMaze,
    LastMaze,
    ChooserLine, // the par line of the maze under the cursor
    // The settings page.
    Less,
    More,
    // The maze editor: the cursor, what it paints, the pictures, the grid's
    // size (the arrows with Ctrl), the title, the files, the play test.
    CursorLeft,
    CursorRight,
    CursorUp,
    CursorDown,
    Paint,
    PaintFloor,
    PaintWall,
    PaintChasm,
    PaintSplitter,
    PaintExit,
    PaintStart,
    NextKind,
    FloorBack,
    FloorOn,
    ObjectBack,
    ObjectOn,
    EditTitle,
    WritePar,
    PlayMaze,
    EditorHelp,
    LeaveEditor, // the last: the table's check counts up to it
};

// Where an action's keys are taken.
enum class Where : uint8_t { Play, PlayTest, Menu, Chooser, Settings, Editor };

struct Binding {
    Action action;
    Where where;
    std::array<Key, 6> keys{};
    uint8_t count = 0;
    // Undo and redo go by the letter on the key (sys/input.h's commands).
    std::optional<Command> command{};
    // The `--help` row this action opens: its keys and what they do (lines
    // after the first continue under it); empty for an action shown in the
    // row of the one before it, or not in the block.
    std::string_view help_keys{};
    std::string_view help_does{};
    // The key names the README's keys paragraph gives, each in backquotes
    // there ("`H`"); empty where it names them in words (the arrows).
    std::string_view readme{};
};

// The whole table, in the order of the `--help` block.
std::span<const Binding> table();
// An action's binding.
const Binding& binding(Action action);
// Takes the action's keys (and command) from the frame's presses: true if
// any was pressed. Every key of the action is taken, as `poll_keys` does.
bool take(sys::input::System& input, Action action);
// The `--help` block of keys, one row per action that opens one.
std::string help_block();

} // namespace key_table
