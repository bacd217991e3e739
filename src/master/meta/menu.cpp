// The main menu.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/saturate.h"
#include "base/utf8.h"
#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "master/meta/text_id.h"
#include "world/ether.h"

namespace meta {

namespace {

// The language id of a menu item, "meta menu <name>".
TextId menu_id(std::string_view name) {
    return TextId{"meta menu ", name};
}

// Decimal digits of a 128-bit value, with a minus sign when negative.
std::string decimal(i128 value) {
    const bool negative = value < 0;
    unsigned __int128 rest =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// What confirm does on the selected item.
void act(MetaRecord& rec, ScreenIo io) {
    const std::string& item = rec.menu_item;
    if (item == "resume") {
        io.ether.meta = false;
    } else if (item == "restart") {
        rec.answer = Answer::None;
        rec.screen = Screen::Restart;
    } else if (item == "mazes") {
        rec.answer = Answer::None;
        rec.screen = Screen::Mazes;
    } else if (item == "help") {
        rec.screen = Screen::Help;
    } else if (item == "credits") {
        rec.screen = Screen::Credits;
    } else if (item == "about") {
        rec.screen = Screen::About;
    } else if (item == "settings") {
        open_settings(rec, io, 0);
    } else if (item == "quit") {
        io.ether.quit = true;
    }
}

} // namespace

int32_t chars(std::string_view text) {
    // Layout arithmetic stays in 32 bits; no label comes near this.
    return static_cast<int32_t>(std::min<size_t>(utf8::count(text), INT32_MAX / 4));
}

int32_t menu_width(const Lingua& lingua) {
    int32_t width = 0;
    for (std::string_view name : kMenuItems)
        width = std::max(width, chars(lingua.get_or_echo(menu_id(name).view())));
    return width;
}

std::string clock_text(i128 micros) {
    constexpr i128 kSecond = 1000000;
    // A maze cannot have been played for less than nothing: a save whose
    // start lies after its play time shows as no time at all.
    micros = std::max<i128>(micros, 0);
    const i128 hours = micros / (3600 * kSecond);
    const int minutes = static_cast<int>((micros / (60 * kSecond)) % 60);
    const int seconds = static_cast<int>((micros / kSecond) % 60);
    char tail[16];
    std::snprintf(tail, sizeof tail, ":%02d:%02d", minutes, seconds);
    return decimal(hours) + tail;
}

void menu_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const int32_t mid_row = term.rows >> 1, mid_col = term.cols >> 1;
    const int32_t half = rec.menu_width >> 1;

    // The items two rows apart, the selected one in a box that fits the longest label.
    int32_t selected = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(kMenuItems.size()); ++i) {
        const std::string_view name = kMenuItems[static_cast<size_t>(i)];
        const int32_t row = mid_row - 6 + 2 * i;
        term.print_align(io.lingua.get_or_echo(menu_id(name).view()), row, Align::Centre);
        if (name == rec.menu_item) {
            term.print_frame(mid_col - 3 - half, row - 1, mid_col + half + 3, row + 1);
            selected = i;
        }
    }
    term.print_align(kProductTitle, 1, Align::Centre);
    term.print_align(std::string("v").append(kVersion), term.rows - 1, Align::Left);
    // Printed after the version so that it wins where the two meet.
    term.print_align(clock_text(sat_sub(io.state.playtime, io.state.maze_start_instant)),
                     term.rows - 1, Align::Right);

    int32_t move = 0;
    if (keys::up(io.keys))
        move = -1;
    else if (keys::down(io.keys))
        move = +1;
    else if (keys::first(io.keys))
        move = -7;
    else if (keys::last(io.keys))
        move = +7;
    if (move != 0) {
        selected = std::clamp(selected + move, 0, static_cast<int32_t>(kMenuItems.size()) - 1);
        rec.menu_item = kMenuItems[static_cast<size_t>(selected)];
    }
    // Confirm acts on the item selected just now, so a move and confirm in
    // one frame open the new item.
    if (keys::confirm(io.keys))
        act(rec, io);
    else if (keys::back(io.keys))
        io.ether.meta = false;
}

} // namespace meta
