// The player's options beyond the settings file: kept in "options.json"
// beside "config.json", every key optional, each off or standard when
// absent, so that without the file the game is exactly the one the settings
// describe. The settings page writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

enum class Palette { Standard, HighContrast };
// The palettes' names in the file, in the enum's order.
inline constexpr std::array<std::string_view, 2> kPaletteNames{"standard", "high-contrast"};

// The text scale chosen by frame height.
inline constexpr int32_t kTextScaleAuto = 0;
inline constexpr int32_t kTextScaleMin = 100;
inline constexpr int32_t kTextScaleMax = 200;
// What "auto" reaches on the largest frames: body text at 2.2 % of the height.
inline constexpr int32_t kTextScaleAutoMax = 240;

// The effects' standard volume, the music's standard one.
inline constexpr int32_t kEffectsVolume = 60;

struct Options {
    // Turns and steps pressed during a move are played after it, in order.
    bool queue_moves = false;
    Palette palette = Palette::Standard;
    // Percent of the fonts' own sizes, or `kTextScaleAuto`.
    int32_t text_scale = kTextScaleMin;
    // The sound effects' volume in percent (what a turn, a step, a split and
    // the rest sound like); the effects are made as loud against the music
    // as its standard volume plays it.
    int32_t vol_effects = kEffectsVolume;

    bool operator==(const Options&) const = default;

    // "options.json" in the player's folder: the defaults when there is no
    // such file; a damaged one is kept aside with a warning and the
    // defaults are used (`writable` turns false when it could not be moved,
    // so that it is not written over).
    static Options load(std::string_view folder, bool& writable);
    [[nodiscard]] static Res<Options> parse(std::string_view json);
    [[nodiscard]] Res<std::string> to_json() const;
    // Writes them atomically to "options.json" in `folder`.
    [[nodiscard]] Res<void> save(std::string_view folder) const;
};

// The text scale in percent for a frame `height` pixels high: the one chosen
// by hand or, for `kTextScaleAuto`, the frame's height against 900 rows (so
// the menu's 20-pixel text stands 2.2 % of the frame high at 1080 rows and
// at 2160, up to `kTextScaleAutoMax`); never below 100, and never above the
// frame's height against 720 rows, so that the menu's lines keep the room
// they have at 1280 x 720 (its pages neither wrap nor scroll).
int32_t text_scale_for(int32_t option, int32_t height);
