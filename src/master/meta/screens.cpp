/*
 * Hands each call to the one handler that `rec.screen` selects; the field is read once, so a
 * screen chosen inside a handler runs from the next call.
 */
#include "master/meta/screens.h"

#include "master/meta/chooser.h"

namespace meta {

void show_screen(MetaRecord& rec, ScreenIo io) {
    switch (rec.screen) {
    case Screen::Menu:
        return menu_screen(rec, io);
    case Screen::Restart:
        return restart_screen(rec, io);
    case Screen::Mazes:
        return chooser_screen(rec, io);
    // These three share a handler, which can tell them apart only by `rec.screen`, passed on
    // unchanged in `rec`.
    case Screen::Help:
    case Screen::Credits:
    case Screen::About:
        return page_screen(rec, io);
    case Screen::StateLoss:
        return state_loss_screen(rec, io);
    case Screen::NextMaze:
        return next_maze_screen(rec, io);
    case Screen::Ending:
        return ending_screen(rec, io);
    case Screen::Settings:
        return settings_screen(rec, io);
    case Screen::Legend:
        return legend_screen(rec, io);
    }
}

} // namespace meta
