// Scancode mapping and the taking of presses.
#include <gtest/gtest.h>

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
