// The five fonts of the screen, one per role, described by "_/fonts/fonts.json".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "sys/video/text.h"

// The roles, in the order of the description and of `Fontset`'s list.
enum class FontSlot { System, Meta, MazeTitle, StatesDistribution, PlayerDistribution };

class Fontset {
  public:
    // Reads the description in the data folder `data` and opens the five
    // fonts at `scale_percent` of their described sizes. On a failure the
    // fonts already opened are closed again before the error is returned.
    [[nodiscard]] static Res<Fontset> load_fonts(const sys::video::FontContextHandle& context,
                                                 std::string_view data,
                                                 int32_t scale_percent = 100);
    const sys::video::Font& get(FontSlot slot) const { return m_fonts[static_cast<size_t>(slot)]; }

    explicit Fontset(std::array<sys::video::Font, 5> fonts) : m_fonts(std::move(fonts)) {}

  private:
    std::array<sys::video::Font, 5> m_fonts;
};
