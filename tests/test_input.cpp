// Scancode mapping and the taking of presses.
#include <gtest/gtest.h>

#include <SDL.h>
#include <optional>

#include "facade_fixture.h"
#include "master/key_text.h"
#include "sys/input.h"

using sys::input::from_sdl;

TEST(Input, ScancodeMapping) {
    struct Case {
        SDL_Scancode scancode;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_0, Key::Num0},
        {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_KP_0, Key::Kp0},
        {SDL_SCANCODE_KP_1, Key::Kp1},
        {SDL_SCANCODE_KP_8, Key::Kp8},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
        {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
        {SDL_SCANCODE_SLASH, Key::Slash},
        {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
        {SDL_SCANCODE_RCTRL, Key::RCtrl},
        {SDL_SCANCODE_CAPSLOCK, std::nullopt},
        {SDL_SCANCODE_NUMLOCKCLEAR, std::nullopt},
        {SDL_SCANCODE_LGUI, std::nullopt},
        {SDL_SCANCODE_NONUSBACKSLASH, std::nullopt},
        {SDL_SCANCODE_PRINTSCREEN, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(from_sdl(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

TEST(Input, EveryKeyHasAScancode) {
    std::vector<int> hits(kKeyCount, 0);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (auto key = from_sdl(static_cast<SDL_Scancode>(s)))
            ++hits[static_cast<size_t>(*key)];
    EXPECT_EQ(kKeyCount, 95);
    for (int k = 0; k < kKeyCount; ++k)
        EXPECT_EQ(hits[k], k == static_cast<int>(Key::Enter) ? 2 : 1) << "key " << k;
}

// Undo and redo go by the letter on the key; the movement keys by place. A
// German keyboard has Z where a US one has Y; a French one has Z where W
// steps forward, and that key moves.
TEST(Input, UndoAndRedoFollowTheKeysLabel) {
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        std::optional<Command> command;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"US Z", SDL_SCANCODE_Z, SDLK_z, Command::Undo, Key::Z},
        {"US U", SDL_SCANCODE_U, SDLK_u, Command::Undo, Key::U},
        {"US Y", SDL_SCANCODE_Y, SDLK_y, Command::Redo, Key::Y},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, Command::Undo, Key::Backspace},
        {"German Z, at US Y", SDL_SCANCODE_Y, SDLK_z, Command::Undo, Key::Y},
        {"German Y, at US Z", SDL_SCANCODE_Z, SDLK_y, Command::Redo, Key::Z},
        {"French W, at US Z", SDL_SCANCODE_Z, SDLK_w, std::nullopt, Key::Z},
        {"French Z, at US W: moves", SDL_SCANCODE_W, SDLK_z, std::nullopt, Key::W},
        {"French Q, at US A: moves", SDL_SCANCODE_A, SDLK_q, std::nullopt, Key::A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sys::input::command_of(c.scancode, c.keycode), c.command);
        EXPECT_EQ(from_sdl(c.scancode), c.key);
    }
}

namespace {

// A game controller made in software: SDL's virtual joystick with the
// standard buttons and axes, seen by the game as any pad plugged in.
class Pad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy window never has the focus, and SDL ignores a pad's
        // buttons for a window without it unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_system.emplace(make_system());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        sync();
    }
    void TearDown() override {
        if (m_joystick != nullptr)
            SDL_JoystickClose(m_joystick);
        if (m_index >= 0)
            SDL_JoystickDetachVirtual(m_index);
    }
    void sync() {
        SDL_JoystickUpdate();
        ASSERT_TRUE(input().sync());
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(m_joystick, a, value);
    }
    sys::input::System& input() { return m_system->input(); }

    std::optional<System> m_system;
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

} // namespace

TEST_F(Pad, ButtonsPressTheKeysAndGiveTheCommands) {
    EXPECT_TRUE(input().pad_connected());
    struct Case {
        SDL_GameControllerButton button;
        std::optional<Key> key;
        std::optional<Command> command;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, {}},
        {SDL_CONTROLLER_BUTTON_A, Key::Enter, {}},
        {SDL_CONTROLLER_BUTTON_B, Key::Escape, {}},
        {SDL_CONTROLLER_BUTTON_START, Key::Escape, {}},
        {SDL_CONTROLLER_BUTTON_X, {}, Command::Undo},
        {SDL_CONTROLLER_BUTTON_Y, {}, Command::Redo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        button(c.button, true);
        sync();
        EXPECT_TRUE(!c.key || input().poll_key(*c.key));
        EXPECT_TRUE(!c.command || input().poll_command(*c.command));
        // Held, it presses nothing more; let go, nothing either.
        sync();
        EXPECT_FALSE(c.key && input().poll_key(*c.key));
        button(c.button, false);
        sync();
        EXPECT_FALSE(c.command && input().poll_command(*c.command));
    }
}

TEST_F(Pad, TheStickPressesOnceWhenPushedPastItsThreshold) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    sync();
    EXPECT_TRUE(input().poll_key(Key::Right));
    // Held, or eased back to just under the threshold: no second press.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
    sync();
    EXPECT_FALSE(input().poll_key(Key::Right));
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    sync();
    EXPECT_FALSE(input().poll_key(Key::Right));
    // Let go and pushed again: a second press; up is negative y.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    sync();
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    sync();
    EXPECT_TRUE(input().poll_key(Key::Right));
    EXPECT_TRUE(input().poll_key(Key::Up));
}

TEST_F(Pad, UnpluggedItIsGone) {
    ASSERT_TRUE(input().pad_connected());
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(m_index), 0);
    m_index = -1;
    sync();
    EXPECT_FALSE(input().pad_connected());
}

// Texts name keys as the keyboard labels them; with SDL's own keymap (no
// display to ask) that is the US one.
TEST(Input, TextsNameTheKeysByTheirLabels) {
    const System system = make_system();
    EXPECT_EQ(with_key_labels("{key W}/{key S} step, {undo} undo, {redo} redo"),
              "W/S step, U, Z undo, Y redo");
    // Braces that name no key stay as they are.
    EXPECT_EQ(with_key_labels("{n} undos, {key 1}, {"), "{n} undos, {key 1}, {");
}
