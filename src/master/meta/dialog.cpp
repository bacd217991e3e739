// The restart step and the dialog that warns that the progress in the current
// maze will be lost. The dialog leaves its answer in the record; the screen it
// returns to reads it on the next frame.
#include <algorithm>
#include <string_view>

#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "world/ether.h"

namespace meta {

void restart_screen(MetaRecord& rec, ScreenIo io) {
    switch (rec.answer) {
    case Answer::None:
        // Ask first; the dialog opens on "no".
        rec.screen = Screen::StateLoss;
        rec.return_screen = Screen::Restart;
        rec.answer = Answer::No;
        break;
    case Answer::Yes:
        // The pipeline ends the episode; the next one resets the player in the same maze.
        io.state.need_reset_player = true;
        io.ether.reload = true;
        break;
    case Answer::No:
        rec.screen = Screen::Menu;
        rec.answer = Answer::None;
        break;
    }
}

void state_loss_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const int32_t mid = term.rows >> 1;
    const std::string_view yes = io.lingua.get_or_echo("meta state-loss answer yes");
    const std::string_view no = io.lingua.get_or_echo("meta state-loss answer no");
    term.print_align(io.lingua.get_or_echo("meta state-loss warning"), mid - 4, Align::Centre);
    term.print_align(io.lingua.get_or_echo("meta state-loss description"), mid - 2, Align::Centre);
    term.print_align(io.lingua.get_or_echo("meta state-loss question"), mid - 1, Align::Centre);
    term.print_align(yes, mid + 2, Align::Centre);
    term.print_align(no, mid + 4, Align::Centre);

    // The box fits the longer answer and sits on the current one (below both when none).
    const int32_t m = std::max(chars(yes), chars(no));
    const int32_t q = rec.answer == Answer::Yes  ? mid + 2
                      : rec.answer == Answer::No ? mid + 4
                                                 : mid + 6;
    term.print_frame(((term.cols - m) >> 1) - 3, q - 1, ((m + term.cols) >> 1) + 3, q + 1);

    if (keys::yes(io.keys))
        rec.answer = Answer::Yes;
    else if (keys::no(io.keys))
        rec.answer = Answer::No;
    else if (keys::confirm(io.keys))
        rec.screen = rec.return_screen;
}

} // namespace meta
