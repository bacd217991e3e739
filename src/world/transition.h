// What our own screens ask of the flow around play, beside the world's
// flags (`quit`, `meta`, `paused`, `reload`): one value, set by the stage
// that asks (through `session::ask`, which also raises the flag it needs)
// and acted on in one place. A request to the menu is taken when the menu
// opens (master/meta/meta.cpp); one that ends the episode, by the run's loop
// of episodes (app/play.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct Transition {
    enum class To : uint8_t {
        None,
        // The menu opens on a screen of ours:
        ConfirmNext, // the question before leaving a maze that is not done
        Ending,      // the campaign's ending
        Settings,    // the settings page on `item`, with `note` (why the last change failed)
        // The episode ends, and the run goes on:
        TakeSettings, // the settings page's change is taken up, then the page opens on `item`
        ShowLine,     // maze `item`'s par line plays in an episode of its own
    };
    Transition(To to = To::None, int32_t item = 0, std::string note = {})
        : to(to), item(item), note(std::move(note)) {}

    To to;
    int32_t item;
    std::string note;

    bool opens_menu() const {
        return to == To::ConfirmNext || to == To::Ending || to == To::Settings;
    }
    bool ends_episode() const { return to == To::TakeSettings || to == To::ShowLine; }
};
