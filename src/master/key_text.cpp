/*
 * Replaces each `{token}` in a text by the label the current keyboard gives that key.
 * `with_key_labels` finds the braces from left to right and `replacement` decides what a token
 * stands for, asking `command_letters` for undo and redo; no label is kept between calls.
 */
#include "master/key_text.h"

#include <SDL_keyboard.h>
#include <utility>

#include "sys/input.h"

namespace {

// The labels of `keycodes` that give their command on this keyboard, joined
// by ", ".
std::string command_letters(std::initializer_list<SDL_Keycode> keycodes) {
    std::string out;
    for (const SDL_Keycode keycode : keycodes) {
        // The place matters as well as the letter, since `command_of` judges both; if no letter
        // passes, the result is empty.
        const SDL_Scancode at = SDL_GetScancodeFromKey(keycode);
        if (!sys::input::command_of(at, keycode))
            continue;
        out.append(out.empty() ? "" : ", ").append(SDL_GetKeyName(keycode));
    }
    return out;
}

std::string replacement(std::string_view token) {
    if (token == "undo")
        return command_letters({SDLK_u, SDLK_z});
    if (token == "redo")
        return command_letters({SDLK_y});
    // Counts on `Key` holding A to Z in a row: "key W" gives Key::A + 22. A lower-case "key w"
    // falls through and stays as written.
    if (token.size() == 5 && token.starts_with("key ") && token[4] >= 'A' && token[4] <= 'Z')
        return sys::input::key_label(static_cast<Key>(static_cast<int>(Key::A) + token[4] - 'A'));
    // The keys beside the letters that go by their place, by their names.
    constexpr std::pair<std::string_view, Key> kNamed[] = {{"key LeftBracket", Key::LeftBracket},
                                                           {"key RightBracket", Key::RightBracket},
                                                           {"key Minus", Key::Minus},
                                                           {"key Equals", Key::Equals}};
    for (const auto& [name, key] : kNamed)
        if (token == name)
            return sys::input::key_label(key);
    // Not a key: the braces and what they hold, as written.
    std::string as_written(1, '{');
    as_written.append(token).push_back('}');
    return as_written;
}

} // namespace

std::string with_key_labels(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t open = text.find('{');
        // Without an opening brace `close` is npos too, so the one test below also covers an
        // unclosed brace.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, open));
        out.append(replacement(text.substr(open + 1, close - open - 1)));
        text.remove_prefix(close + 1);
    }
    return out;
}
