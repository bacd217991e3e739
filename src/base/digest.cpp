#include "base/digest.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

std::string digest(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as a 32-bit count: longer input goes in slices.
    for (std::string_view rest = bytes; !rest.empty();) {
        const size_t slice = std::min<size_t>(rest.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(slice));
        rest.remove_prefix(slice);
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", crc & 0xffffffffUL);
    return std::string(hex) + "-" + std::to_string(bytes.size());
}
