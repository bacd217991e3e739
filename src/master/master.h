// A master is one stage of the frame: started once per episode, run once per
// pass of the frame loop, finished once. Each keeps its working state as an
// optional record that `start` fills.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "master/context.h"

class Master {
  public:
    virtual ~Master() = default;
    // The master's name in error texts; a view, so naming costs nothing.
    virtual std::string_view id() const = 0;
    [[nodiscard]] virtual Res<void> start(Context& ctx) = 0;
    [[nodiscard]] virtual Res<void> run(Context& ctx) = 0;
    [[nodiscard]] virtual Res<void> finish(Context&) { return {}; }

  protected:
    // The errors of a master driven out of order, composed only when one happens.
    std::string already_set() const { return named(" master already set"); }
    std::string not_set_run() const { return named(" master not set, cannot run"); }
    std::string not_set_finish() const { return named(" master not set, cannot finish"); }

  private:
    std::string named(std::string_view what) const { return std::string(id()).append(what); }
};
