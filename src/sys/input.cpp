#include "sys/input.h"

#include <SDL.h>
#include <array>

namespace sys::input {

namespace {

// Scancode to key for every key the game knows; -1 where there is none.
constexpr auto kByScancode = [] {
    std::array<int, SDL_NUM_SCANCODES> map{};
    map.fill(-1);
    auto set = [&](SDL_Scancode s, Key k) { map[s] = static_cast<int>(k); };
    auto run = [&](SDL_Scancode first, Key first_key, int count) {
        for (int i = 0; i < count; ++i)
            map[first + i] = static_cast<int>(first_key) + i;
    };
    set(SDL_SCANCODE_ESCAPE, Key::Escape);
    set(SDL_SCANCODE_RETURN, Key::Enter);
    set(SDL_SCANCODE_KP_ENTER, Key::Enter);
    set(SDL_SCANCODE_SPACE, Key::Space);
    set(SDL_SCANCODE_RIGHT, Key::Right);
    set(SDL_SCANCODE_UP, Key::Up);
    set(SDL_SCANCODE_LEFT, Key::Left);
    set(SDL_SCANCODE_DOWN, Key::Down);
    // The digit row runs 1..9 then 0 in scancode order.
    set(SDL_SCANCODE_0, Key::Num0);
    run(SDL_SCANCODE_1, Key::Num1, 9);
    // The keypad likewise runs 1..9 then 0.
    set(SDL_SCANCODE_KP_0, Key::Kp0);
    run(SDL_SCANCODE_KP_1, Key::Kp1, 9);
    set(SDL_SCANCODE_KP_DIVIDE, Key::KpDivide);
    set(SDL_SCANCODE_KP_MULTIPLY, Key::KpMultiply);
    set(SDL_SCANCODE_KP_MINUS, Key::KpMinus);
    set(SDL_SCANCODE_KP_PLUS, Key::KpPlus);
    set(SDL_SCANCODE_KP_PERIOD, Key::KpPeriod);
    run(SDL_SCANCODE_A, Key::A, 26);
    run(SDL_SCANCODE_F1, Key::F1, 12);
    set(SDL_SCANCODE_HOME, Key::Home);
    set(SDL_SCANCODE_END, Key::End);
    set(SDL_SCANCODE_PAGEUP, Key::PageUp);
    set(SDL_SCANCODE_PAGEDOWN, Key::PageDown);
    set(SDL_SCANCODE_INSERT, Key::Insert);
    set(SDL_SCANCODE_DELETE, Key::Delete);
    set(SDL_SCANCODE_BACKSPACE, Key::Backspace);
    set(SDL_SCANCODE_TAB, Key::Tab);
    set(SDL_SCANCODE_LSHIFT, Key::LShift);
    set(SDL_SCANCODE_RSHIFT, Key::RShift);
    set(SDL_SCANCODE_LALT, Key::LAlt);
    set(SDL_SCANCODE_RALT, Key::RAlt);
    set(SDL_SCANCODE_LCTRL, Key::LCtrl);
    set(SDL_SCANCODE_RCTRL, Key::RCtrl);
    set(SDL_SCANCODE_MINUS, Key::Minus);
    set(SDL_SCANCODE_EQUALS, Key::Equals);
    set(SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket);
    set(SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket);
    set(SDL_SCANCODE_BACKSLASH, Key::Backslash);
    set(SDL_SCANCODE_SEMICOLON, Key::Semicolon);
    set(SDL_SCANCODE_APOSTROPHE, Key::Apostrophe);
    set(SDL_SCANCODE_GRAVE, Key::Grave);
    set(SDL_SCANCODE_COMMA, Key::Comma);
    set(SDL_SCANCODE_PERIOD, Key::Period);
    set(SDL_SCANCODE_SLASH, Key::Slash);
    return map;
}();

} // namespace

std::optional<Key> from_sdl(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || kByScancode[scancode] < 0)
        return std::nullopt;
    return static_cast<Key>(kByScancode[scancode]);
}

Res<System> System::init(SdlHandle sdl) {
    // Keyboard only: the pointer has no use over the window.
    SDL_ShowCursor(SDL_DISABLE);
    auto events = TRY(SdlSubsystem::init(std::move(sdl), SDL_INIT_EVENTS));
    return System(std::move(events));
}

Res<void> System::sync() {
    m_pressed.reset();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Only key-downs count, auto-repeats included; everything else,
        // the window's close button among it, is dropped.
        if (event.type != SDL_KEYDOWN)
            continue;
        if (auto key = from_sdl(event.key.keysym.scancode))
            press(*key);
    }
    return {};
}

bool System::wait(int millis) const {
    return SDL_WaitEventTimeout(nullptr, millis) == 1;
}

bool System::poll_key(Key key) {
    const bool was = is_pressed(key);
    m_pressed.reset(static_cast<size_t>(key));
    return was;
}

bool System::poll_keys(std::initializer_list<Key> keys) {
    bool any = false;
    for (Key key : keys)
        any = poll_key(key) || any; // no short cut: every alternative is taken
    return any;
}

} // namespace sys::input
