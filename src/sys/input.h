// Input subsystem: SDL's key-down events become single presses that the frame
// stages take. Keys are physical positions (scancodes), so the movement keys
// sit in the same place on every layout. Nothing but key-downs has an effect.
#pragma once

#include <SDL_scancode.h>
#include <bitset>
#include <initializer_list>
#include <optional>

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

namespace sys::input {

// The key at a scancode, or nothing for keys the game does not know.
std::optional<Key> from_sdl(SDL_Scancode scancode);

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
    [[nodiscard]] Res<void> shut() { return {}; }

    // Test seam: records a press as a sync would.
    void press(Key key) { m_pressed.set(static_cast<size_t>(key)); }
    bool is_pressed(Key key) const { return m_pressed.test(static_cast<size_t>(key)); }

  private:
    explicit System(SdlSubsystem events) : m_events(std::move(events)) {}
    std::bitset<kKeyCount> m_pressed;
    SdlSubsystem m_events;
};

} // namespace sys::input
