/*
 * Escapes byte by byte after one UTF-8 check of the whole text, so a single malformed sequence
 * gets every byte from 0x80 up escaped.
 */
#include "base/printable.h"

#include <cstdio>

#include "base/utf8.h"

std::string printable(std::string_view text) {
    const bool utf8 = utf8::valid(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !utf8)) {
            // Four characters and the closing NUL must fit: 0x1b becomes "\x1b".
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else
            out += c;
    }
    return out;
}
