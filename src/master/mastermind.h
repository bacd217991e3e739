// The pipeline of one episode: the meta master and the common masters, driven
// in a fixed order.
#pragma once

#include <memory>
#include <vector>

#include "master/master.h"

class Mastermind {
  public:
    // The given meta master and an empty list of common masters.
    explicit Mastermind(std::unique_ptr<Master> meta) : m_meta(std::move(meta)) {}

    // The common masters of play, in their fixed order.
    void add_common();
    void add(std::unique_ptr<Master> master) { m_common.push_back(std::move(master)); }

    // Each common master in order, then the meta master.
    [[nodiscard]] Res<void> start(Context& ctx);
    // The meta master alone while the menu is up, else the common masters.
    [[nodiscard]] Res<void> run(Context& ctx);
    // Each common master in order, then the meta master.
    [[nodiscard]] Res<void> finish(Context& ctx);

  private:
    std::unique_ptr<Master> m_meta;
    std::vector<std::unique_ptr<Master>> m_common;
};

namespace play::maze {
// Plays one episode: builds and starts the pipeline and runs it until the
// world asks to quit or reload.
[[nodiscard]] Res<void> play(Context& ctx);
// The same loop over a given pipeline (tests drive it with their own masters).
[[nodiscard]] Res<void> play_with(Context& ctx, Mastermind& mastermind);
} // namespace play::maze
