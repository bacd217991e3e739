// Pictures out: a frame of blue, green, red and a fourth byte per pixel
// encoded as an opaque PNG file through libspng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace sys::video {

// The PNG bytes of a `width` x `height` picture whose rows of `width` x 4
// bytes (blue, green, red, unused) lie one after another in `bgrx`.
[[nodiscard]] Res<std::string> encode_png(const std::vector<uint8_t>& bgrx, int32_t width,
                                          int32_t height);

} // namespace sys::video
