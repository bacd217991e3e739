// The program's handle on the text engine. Shared by reference counting: the
// engine stays up while any handle exists and shuts down with the last one.
#pragma once

#include <memory>

#include "base/error.h"

namespace sys::video {

class FontContext {
  public:
    // Starts the text engine; fails if it is already running or cannot start.
    [[nodiscard]] static Res<std::shared_ptr<FontContext>> init();
    ~FontContext();
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

  private:
    FontContext() = default;
};

using FontContextHandle = std::shared_ptr<FontContext>;

} // namespace sys::video
