/*
 * Keeps a running CRC-32 and byte count, so pieces added in order give the same text as the whole
 * input at once.
 */
#include "base/digest.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

Digester::Digester() : m_crc(crc32(0L, Z_NULL, 0)) {}

void Digester::add(std::string_view piece) {
    m_size += piece.size();
    // zlib takes the length as a 32-bit count: longer input goes in slices.
    while (!piece.empty()) {
        // 1 GiB fits zlib's `uInt`: an input of 2.5 GiB takes three slices.
        const size_t slice = std::min<size_t>(piece.size(), size_t{1} << 30);
        m_crc =
            crc32(m_crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(slice));
        piece.remove_prefix(slice);
    }
}

std::string Digester::text() const {
    char hex[9];
    // Eight digits and the terminating null fill `hex` exactly.
    std::snprintf(hex, sizeof hex, "%08lx", m_crc & 0xffffffffUL);
    return std::string(hex) + "-" + std::to_string(m_size);
}

std::string digest(std::string_view bytes) {
    Digester d;
    d.add(bytes);
    return d.text();
}
