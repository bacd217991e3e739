// Input subsystem: SDL's key-down events become single presses that the frame
// stages take. Keys are physical positions (scancodes), so the movement keys
// sit in the same place on every layout. Undo and redo are commands instead:
// they follow the letter on the key (Z, U and Y as the keyboard labels
// them), since the letter is their mnemonic. A game controller, plugged in
// at any time, presses the same keys and commands. Play takes nothing else.
// The maze editor also reads what play has no use for: the pointer, the
// text typed, a letter pressed with Ctrl (by its label, as every editor's
// Ctrl+S) and the window's close button.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <bitset>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sys/sdl.h"

enum class Key {
    Escape,
    Enter,
    Space,
    Right,
    Up,
    Left,
    Down,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Kp0,
    Kp1,
    Kp2,
    Kp3,
    Kp4,
    Kp5,
    Kp6,
    Kp7,
    Kp8,
    Kp9,
    KpDivide,
    KpMultiply,
    KpMinus,
    KpPlus,
    KpPeriod,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Backspace,
    Tab,
    LShift,
    RShift,
    LAlt,
    RAlt,
    LCtrl,
    RCtrl,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Apostrophe,
    Grave,
    Comma,
    Period,
    Slash,
};
inline constexpr int kKeyCount = static_cast<int>(Key::Slash) + 1;

// What a key's label or a pad's button asks for, beside the keys by position.
enum class Command { Undo, Redo };
inline constexpr int kCommandCount = 2;

namespace sys::input {

// The pointer over the window, in frame pixels, and the buttons pressed
// since the last pass.
struct Pointer {
    int32_t x = 0;
    int32_t y = 0;
    bool inside = false; // over the window since it last moved
    bool moved = false;  // moved since the last pass
    bool left_held = false;
    bool left_pressed = false;
    bool right_pressed = false;
};

// The key at a scancode, or nothing for keys the game does not know.
std::optional<Key> from_sdl(SDL_Scancode scancode);
// The first scancode that gives `key` (the main one: Return for `Enter`).
SDL_Scancode scancode_of(Key key);
// The command a key-down gives: Backspace and the keys labelled Z or U undo,
// the key labelled Y redoes, unless the key sits where a movement key is
// (on a French keyboard the Z is where W steps forward, and moves).
std::optional<Command> command_of(SDL_Scancode scancode, int32_t keycode);
// The name the player's keyboard gives the key at `key`'s position
// ("Z" for `Key::W` on a French keyboard); the US name without a keymap.
std::string key_label(Key key);

class System {
  public:
    [[nodiscard]] static Res<System> init(SdlHandle sdl);

    // Empties the pressed set and refills it from the pending events.
    [[nodiscard]] Res<void> sync();
    // Waits up to `millis` milliseconds for an event, leaving it queued for
    // `sync`; true when one is there.
    bool wait(int millis) const;
    // True when `key` was pressed; the press is taken.
    bool poll_key(Key key);
    // True when any of `keys` was pressed; every listed press is taken.
    bool poll_keys(std::initializer_list<Key> keys);
    // True when `command` was given; it is taken.
    bool poll_command(Command command);
    // True while a game controller is plugged in.
    bool pad_connected() const { return !m_pads.empty(); }
    [[nodiscard]] Res<void> shut() { return {}; }

    // A key-down at `scancode` whose label is `keycode`: the key at that
    // position and the command of its label, if any.
    void key_down(SDL_Scancode scancode, int32_t keycode);
    // Test seams: a key-down of the key at `key`'s position with the label
    // the keymap gives it; a press alone; a command alone.
    void type(Key key);
    void press(Key key) { m_pressed.set(static_cast<size_t>(key)); }
    void give(Command command) { m_commands.set(static_cast<size_t>(command)); }
    bool is_pressed(Key key) const { return m_pressed.test(static_cast<size_t>(key)); }

    // What the editor reads beside the keys. The pointer is shown only where
    // it is used (`show_pointer`); play hides it.
    const Pointer& pointer() const { return m_pointer; }
    void show_pointer(bool shown);
    // The text typed since the last pass, as UTF-8.
    std::string_view typed() const { return m_typed; }
    // True when the key labelled `letter` ('a' to 'z') was pressed with
    // Ctrl held; the press is taken.
    bool poll_ctrl(char letter);
    // True when `key` was pressed with Ctrl held this pass (whether or not
    // the press was taken).
    bool with_ctrl(Key key) const { return m_ctrl_keys.test(static_cast<size_t>(key)); }
    // True once the window's close button was pressed (or the window
    // manager asked the window to close); taken.
    bool poll_close();
    // Test seams: text typed, a Ctrl+letter, the pointer.
    void type_text(std::string_view text) { m_typed.append(text); }
    void ctrl(char letter);
    void press_with_ctrl(Key key) {
        press(key);
        m_ctrl_keys.set(static_cast<size_t>(key));
    }
    void point(int32_t x, int32_t y, bool left, bool right);

  private:
    struct PadCloser {
        void operator()(SDL_GameController* pad) const;
    };
    using PadPtr = std::unique_ptr<SDL_GameController, PadCloser>;

    System(SdlSubsystem events, std::optional<SdlSubsystem> pads)
        : m_events(std::move(events)), m_pad_subsystem(std::move(pads)) {}
    // A pad's event: buttons and the stick press keys or give commands;
    // plugging in opens the pad, unplugging closes it.
    void pad_event(const SDL_Event& event);
    // The left stick held past its threshold presses its direction once.
    void stick(int axis, int16_t value);

    // The pointer's and the window's events, which play drops.
    void other_event(const SDL_Event& event);

    std::bitset<kKeyCount> m_pressed;
    std::bitset<kCommandCount> m_commands;
    std::bitset<26> m_ctrl;             // letters pressed with Ctrl, by label
    std::bitset<kKeyCount> m_ctrl_keys; // keys pressed with Ctrl, by place
    Pointer m_pointer;
    std::string m_typed; // cleared every pass, its room kept
    bool m_close = false;
    SdlSubsystem m_events;
    std::optional<SdlSubsystem> m_pad_subsystem; // none where SDL has no controller support
    std::vector<PadPtr> m_pads;
    int m_stick_x = 0; // -1, 0 or +1: the direction the stick is held in
    int m_stick_y = 0;
};

} // namespace sys::input
