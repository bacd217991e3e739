// The meta screen: everything the player sees while the maze is not played.
// It runs alone, once per frame, while the world's `meta` flag is set: the
// menu, the text pages, the maze chooser, the restart step and the state-loss
// dialog, drawn on a character grid. It leaves by clearing `meta` (resume),
// setting `quit`, or setting `reload` for a restarted or another maze.
#pragma once

#include <optional>
#include <string>

#include "master/master.h"
#include "master/meta/record.h"
#include "sys/audio.h"
#include "sys/video/image.h"

class MMeta final : public Master {
  public:
    std::string_view id() const override { return "Meta"; }
    // Loads the language file "meta", builds the grid, measures the menu and
    // scans the maze catalogue.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // One frame of the meta screen, ending with the facade's `sync`.
    [[nodiscard]] Res<void> run(Context& ctx) override;
    // Only checks that `start` ran.
    [[nodiscard]] Res<void> finish(Context& ctx) override;

    // The working record, present once started (for tests and benchmarks).
    const std::optional<meta::MetaRecord>& record() const { return m_record; }

  private:
    // The ending page's sound, played as the page opens, over paused play.
    void ending_sound(Context& ctx);
    // The legend's pictures over the grid: the player and the cells, each on
    // a floor, at the size of its entry (scaled once for that size).
    void legend_pictures(Context& ctx);

    std::optional<meta::MetaRecord> m_record;
    std::optional<sys::audio::Sound> m_ending;
    bool m_on_ending = false;
    std::vector<sys::video::Image> m_legend;
    int32_t m_legend_side = 0;
    uint64_t m_legend_figure = 0;
};
