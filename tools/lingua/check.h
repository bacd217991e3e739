// The translators' check of the shipped languages against English: every
// text there and none more, every placeholder kept, every line within the
// room the game gives it on the smallest frame it offers, every character one
// the shipped fonts draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace lingua_check {

// The frame the room is measured on: the smallest window size the settings
// page offers, at the standard text size.
inline constexpr int32_t kFrameWidth = 1280;
inline constexpr int32_t kFrameHeight = 720;

struct Finding {
    std::string where; // "fr/meta.json: meta help 07"
    std::string what;
};

// The widest text of a language, against the room it has.
struct Widest {
    std::string lang;
    std::string id;
    int32_t used = 0; // grid columns for the menu's texts, pixels for the play screen's
    int32_t room = 0;
    bool pixels = false;
    const char* where = "menu"; // the room: "menu", "play screen", "editor's panel"
};

struct Report {
    std::vector<Finding> findings;
    std::vector<Widest> widest; // the menu's and the play screen's, per language
};

// Checks every language under "GAME/_/lingua" against "en", with the fonts
// of "GAME/_/fonts". An error when the fonts or English cannot be read.
[[nodiscard]] Res<Report> check(const std::string& game);

} // namespace lingua_check
