// How wide a maze's title draws in the title font on the shipped frame,
// where the designers' check holds it to the frame: the measure the check
// and the maze editor's check both take.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sys/video/font_context.h"

using TitleWidth = std::function<int32_t(const std::string&)>;

// The measure with the fonts of the content folder `data`, at the text size
// the game takes on the shipped frame; none when they do not load.
TitleWidth shipped_title_width(const sys::video::FontContextHandle& context, std::string_view data);
