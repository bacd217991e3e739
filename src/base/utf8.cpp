/*
 * Reads, writes and measures UTF-8 text at two levels of strictness. Strict decoding goes through
 * one shared decoder: a walk turns each byte it rejects into a replacement character, while the
 * check stops there and reports the offset. The cutting and start-counting functions only tell
 * continuation bytes from the rest, so they keep characters whole in well-formed text but do not
 * notice malformed text.
 */
#include "base/utf8.h"

#include <cstdint>

#include <simdjson.h>

namespace utf8 {

namespace {

// Length of a well-formed sequence at text[pos] and its value, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF
// included).
size_t decode(std::string_view text, size_t pos, char32_t& out) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    size_t len = 0;
    char32_t value = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above only values past U+10FFFF,
    // so no branch takes them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, value = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, value = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, value = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // The bytes E0 80 80 pass the loop with the value 0, below the 0x800 that three bytes must
    // reach.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return len;
}

} // namespace

char32_t next(std::string_view text, size_t& pos) {
    char32_t c = kReplacement;
    const size_t len = decode(text, pos, c);
    // A malformed sequence costs one byte, so loops over the text always advance and retry at the
    // very next byte.
    pos += len == 0 ? 1 : len;
    return len == 0 ? kReplacement : c;
}

size_t count(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n)
        next(text, pos);
    return n;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool valid(std::string_view bytes) {
    return simdjson::validate_utf8(bytes);
}

std::optional<std::string> check(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t c = 0;
        const size_t len = decode(bytes, pos, c);
        if (len == 0)
            return "invalid utf-8 sequence at byte " + std::to_string(pos);
        pos += len;
    }
    return std::nullopt;
}

size_t count_starts(std::string_view text) {
    size_t count = 0;
    for (char byte : text)
        count += is_continuation(byte) ? 0 : 1;
    return count;
}

std::string_view next_char(std::string_view text, size_t& pos) {
    // Continuation bytes here belong to a character begun before `pos`. If nothing follows them,
    // the result is empty and `pos` ends at the text's size.
    while (pos < text.size() && is_continuation(text[pos]))
        ++pos;
    const size_t begin = pos;
    if (pos < text.size())
        ++pos;
    while (pos < text.size() && is_continuation(text[pos]))
        ++pos;
    return text.substr(begin, pos - begin);
}

std::string_view head(std::string_view text, size_t chars) {
    size_t starts = 0;
    // Cuts where character number `chars`, counted from 0, starts: "aéb" has starts at bytes 0, 1
    // and 3, so 2 characters keep 3 bytes.
    for (size_t i = 0; i < text.size(); ++i)
        if (!is_continuation(text[i]) && starts++ == chars)
            return text.substr(0, i);
    return text;
}

size_t boundary(std::string_view text, size_t limit) {
    if (limit >= text.size())
        return text.size();
    // The byte at `cut` is the first one dropped; while it continues a character, the cut moves
    // back. "aé" with limit 2 keeps 1 byte.
    size_t cut = limit;
    while (cut > 0 && is_continuation(text[cut]))
        --cut;
    return cut;
}

} // namespace utf8
