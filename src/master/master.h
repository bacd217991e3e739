// A master is one stage of the frame: started once per episode, run once per
// pass of the frame loop, finished once. Each keeps its working state as an
// optional record that `start` fills.
#pragma once

#include <optional>
#include <string>

#include "error.h"
#include "master/context.h"

class Master {
  public:
    virtual ~Master() = default;
    virtual std::string id() const = 0;
    [[nodiscard]] virtual Res<void> start(Context& ctx) = 0;
    [[nodiscard]] virtual Res<void> run(Context& ctx) = 0;
    [[nodiscard]] virtual Res<void> finish(Context&) { return {}; }

  protected:
    // The errors of a master driven out of order.
    std::string already_set() const { return id() + " master already set"; }
    std::string not_set_run() const { return id() + " master not set, cannot run"; }
    std::string not_set_finish() const { return id() + " master not set, cannot finish"; }
};
