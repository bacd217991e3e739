/*
 * Turns SDL events into one-shot presses that callers take by polling. `sync` empties what belongs
 * to one pass, then drains SDL's queue: a key-down goes through `key_down`, where the position
 * picks a key and the label may add a command, and other events go to `pad_event` and
 * `other_event`. The poll functions clear what they report, so asking twice about one press
 * answers true once. The held button, the stick directions and the close request outlive a pass.
 */
#include "sys/input.h"

#include <SDL.h>
#include <array>
#include <utility>

namespace sys::input {

namespace {

// Scancode to key for every key the game knows; -1 where there is none.
constexpr auto kByScancode = [] {
    std::array<int, SDL_NUM_SCANCODES> map{};
    // Zero is `Key::Escape`, so without this fill every unlisted scancode would read as Escape.
    map.fill(-1);
    auto set = [&](SDL_Scancode s, Key k) { map[s] = static_cast<int>(k); };
    // Counts up in both enums at once, so the keys of a run must stay consecutive in `Key`: from
    // A, `SDL_SCANCODE_C` is offset 2 and gets `Key::A` + 2, which is `Key::C`.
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

// The letters that step and turn by position; a label on one of them moves.
bool is_movement_letter(Key key) {
    return key == Key::W || key == Key::A || key == Key::S || key == Key::D;
}

// Past this the stick counts as held, under the lower one as let go again:
// the gap keeps a stick resting near the threshold from pressing twice.
constexpr int16_t kStickHeld = 16000;
constexpr int16_t kStickFree = 8000;

} // namespace

std::optional<Command> command_of(SDL_Scancode scancode, int32_t keycode) {
    // Tested by position and before the labels, so Backspace undoes whatever the keymap calls it.
    if (scancode == SDL_SCANCODE_BACKSPACE)
        return Command::Undo;
    // Only the position is checked here. On a German keyboard the key labelled Z sits at the US Y,
    // which is no movement key, so it still undoes.
    if (const std::optional<Key> at = from_sdl(scancode); at && is_movement_letter(*at))
        return std::nullopt;
    switch (keycode) {
    case SDLK_z:
    case SDLK_u:
        return Command::Undo;
    case SDLK_y:
        return Command::Redo;
    default:
        return std::nullopt;
    }
}

SDL_Scancode scancode_of(Key key) {
    // Scans upward, so the lowest scancode wins where two share a key. An empty optional never
    // equals a key, so unmapped scancodes are passed over.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (from_sdl(static_cast<SDL_Scancode>(s)) == key)
            return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

std::string key_label(Key key) {
    // The name is copied into the returned string at once, because SDL may reuse its buffer on a
    // later call.
    return SDL_GetKeyName(SDL_GetKeyFromScancode(scancode_of(key)));
}

void System::PadCloser::operator()(SDL_GameController* pad) const {
    SDL_GameControllerClose(pad);
}

std::optional<Key> from_sdl(SDL_Scancode scancode) {
    // The range is tested before the table is indexed; -1 in the table then means no key.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || kByScancode[scancode] < 0)
        return std::nullopt;
    return static_cast<Key>(kByScancode[scancode]);
}

Res<System> System::init(SdlHandle sdl) {
    // Keyboard only: the pointer has no use over the window.
    SDL_ShowCursor(SDL_DISABLE);
    // The handle is copied here and moved into the second subsystem below, so each keeps the
    // library alive for itself. A failure here ends `init`, unlike one of the pads.
    auto events = TRY(SdlSubsystem::init(sdl, SDL_INIT_EVENTS));
    // A pad is a comfort: without controller support the keyboard plays.
    // Pads already plugged in arrive as events of their own, like later ones.
    Res<SdlSubsystem> pads = SdlSubsystem::init(std::move(sdl), SDL_INIT_GAMECONTROLLER);
    return System(std::move(events),
                  pads ? std::optional<SdlSubsystem>(std::move(*pads)) : std::nullopt);
}

Res<void> System::sync() {
    // A press nobody took during the last pass is dropped here, not carried over.
    m_pressed.reset();
    m_commands.reset();
    m_ctrl.reset();
    m_ctrl_keys.reset();
    m_typed.clear();
    // Only the per-pass flags are cleared. Position, `inside` and `left_held` stay, since SDL
    // reports changes and not the current state.
    m_pointer.moved = false;
    m_pointer.left_pressed = false;
    m_pointer.right_pressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Key-downs count, auto-repeats included, and the pads' events;
        // play takes nothing else (its window's close button does nothing).
        if (event.type != SDL_KEYDOWN) {
            // Both handlers see the event, but they act on different event types, so at most one
            // does anything.
            pad_event(event);
            other_event(event);
            continue;
        }
        key_down(event.key.keysym.scancode, event.key.keysym.sym);
        // The plain press and its command are already recorded, so Ctrl+Z gives `Command::Undo` as
        // well; `with_ctrl` lets a caller tell the two apart.
        if ((event.key.keysym.mod & KMOD_CTRL) == 0)
            continue;
        if (const std::optional<Key> key = from_sdl(event.key.keysym.scancode))
            m_ctrl_keys.set(static_cast<size_t>(*key));
        // Letter keycodes equal their ASCII values, so the cast to `char` keeps them whole;
        // keycodes outside this range are not passed on.
        if (event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z)
            ctrl(static_cast<char>(event.key.keysym.sym));
    }
    return {};
}

void System::other_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_TEXTINPUT:
        m_typed.append(event.text.text);
        return;
    case SDL_MOUSEMOTION: {
        // A drag moves the pointer with the button held; it presses nothing.
        const bool pressed = m_pointer.left_pressed;
        // `point` takes a button it did not know to be held as a new press, such as one already
        // down when the pointer enters. Putting the old flag back removes that press, while
        // `left_held` keeps the new state.
        point(event.motion.x, event.motion.y, (event.motion.state & SDL_BUTTON_LMASK) != 0, false);
        m_pointer.left_pressed = pressed;
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
        // Pressing another button during a left hold must not end the hold, hence the `left_held`
        // alternative.
        point(event.button.x, event.button.y,
              event.button.button == SDL_BUTTON_LEFT || m_pointer.left_held,
              event.button.button == SDL_BUTTON_RIGHT);
        // `point` adds no press while `left_held` is already true, so a left button-down is
        // counted here in any case.
        m_pointer.left_pressed = m_pointer.left_pressed || event.button.button == SDL_BUTTON_LEFT;
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_pointer.left_held = false;
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            m_pointer.inside = false;
        return;
    case SDL_QUIT:
        // Stays set across passes until `poll_close` takes it.
        m_close = true;
        return;
    default:
        return;
    }
}

void System::point(int32_t x, int32_t y, bool left, bool right) {
    // Compared before the new position is stored, and accumulated because several events may
    // arrive in one pass. Coming back inside counts as a move even at the same coordinates.
    m_pointer.moved = m_pointer.moved || x != m_pointer.x || y != m_pointer.y || !m_pointer.inside;
    m_pointer.x = x;
    m_pointer.y = y;
    m_pointer.inside = true;
    // Needs the previous `left_held`, so it must run before the next assignment.
    m_pointer.left_pressed = m_pointer.left_pressed || (left && !m_pointer.left_held);
    m_pointer.left_held = left;
    m_pointer.right_pressed = m_pointer.right_pressed || right;
}

void System::show_pointer(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void System::ctrl(char letter) {
    // Other characters are ignored; 'a' is bit 0 and 's' is bit 18.
    if (letter >= 'a' && letter <= 'z')
        m_ctrl.set(static_cast<size_t>(letter - 'a'));
}

bool System::poll_ctrl(char letter) {
    if (letter < 'a' || letter > 'z')
        return false;
    const size_t bit = static_cast<size_t>(letter - 'a');
    const bool was = m_ctrl.test(bit);
    m_ctrl.reset(bit);
    return was;
}

bool System::poll_close() {
    return std::exchange(m_close, false);
}

// One key-down can set both a key and a command: Z on a US keyboard presses `Key::Z` and gives
// `Command::Undo`.
void System::key_down(SDL_Scancode scancode, int32_t keycode) {
    if (auto key = from_sdl(scancode))
        press(*key);
    if (auto command = command_of(scancode, keycode))
        give(*command);
}

void System::type(Key key) {
    const SDL_Scancode scancode = scancode_of(key);
    key_down(scancode, SDL_GetKeyFromScancode(scancode));
}

void System::pad_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is a device index, but for a removal it is an instance id, so the
        // removal compares ids. A pad that fails to open is left out.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            m_pads.emplace_back(pad);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Erasing the pointer closes the pad through `PadCloser`.
        std::erase_if(m_pads, [&](const PadPtr& pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) ==
                   event.cdevice.which;
        });
        return;
    case SDL_CONTROLLERAXISMOTION:
        stick(event.caxis.axis, event.caxis.value);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
        break;
    default:
        return;
    }
    switch (event.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return press(Key::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return press(Key::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return press(Key::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return press(Key::Right);
    case SDL_CONTROLLER_BUTTON_A:
        return press(Key::Enter);
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
        return press(Key::Escape);
    case SDL_CONTROLLER_BUTTON_X:
        return give(Command::Undo);
    case SDL_CONTROLLER_BUTTON_Y:
        return give(Command::Redo);
    default:
        return;
    }
}

void System::stick(int axis, int16_t value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    const bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
    // Each axis remembers its own direction, so a diagonal push presses two keys.
    int& held = x ? m_stick_x : m_stick_y;
    // On the x axis, 17000 presses Right once; 12000 then changes nothing, a second 17000 is
    // already held, and 7000 lets go. A jump from 17000 to -17000 presses Left without a reading
    // near the centre.
    const int towards = value >= kStickHeld ? 1 : value <= -kStickHeld ? -1 : 0;
    if (towards != 0 && towards != held) {
        held = towards;
        // The stick's y axis grows downward.
        press(x ? (towards > 0 ? Key::Right : Key::Left) : (towards > 0 ? Key::Down : Key::Up));
    } else if (value > -kStickFree && value < kStickFree) {
        held = 0;
    }
}

bool System::wait(int millis) const {
    return SDL_WaitEventTimeout(nullptr, millis) == 1;
}

bool System::poll_key(Key key) {
    // Read before the reset, which would otherwise hide the press.
    const bool was = is_pressed(key);
    m_pressed.reset(static_cast<size_t>(key));
    return was;
}

bool System::poll_command(Command command) {
    const bool was = m_commands.test(static_cast<size_t>(command));
    m_commands.reset(static_cast<size_t>(command));
    return was;
}

bool System::poll_keys(std::initializer_list<Key> keys) {
    bool any = false;
    for (Key key : keys)
        any = poll_key(key) || any; // no short cut: every alternative is taken
    return any;
}

} // namespace sys::input
