// UTF-8 text, walked by one of two rules that agree on well-formed text and
// differ only on malformed bytes:
//
// - By scalar values (`next`, `count`, `check`): each well-formed sequence is
//   one Unicode scalar value; every byte of anything else (an overlong form,
//   a surrogate, a value past U+10FFFF, a truncated sequence, a stray
//   continuation byte) is one U+FFFD. For decoding text to show, one
//   character a grid cell, where each bad byte must stay visible.
// - By character starts (`is_continuation`, `count_starts`, `next_char`,
//   `head`, `boundary`): a character begins at every byte that is not a
//   continuation byte (10xxxxxx) and takes the continuation bytes after it.
//   Nothing is decoded, counts add up over any split of the bytes (a file can
//   be measured piece by piece as it is read) and a cut never splits a
//   well-formed character. For bounds and cuts of text that is valid or
//   treated as opaque bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// The replacement character that stands for each malformed byte.
inline constexpr char32_t kReplacement = U'\uFFFD';

// Decodes the scalar value starting at text[pos] and moves pos past it. A
// malformed or truncated sequence yields U+FFFD and consumes one byte, so the
// walk always advances. Callers keep pos < text.size().
char32_t next(std::string_view text, size_t& pos);

// The number of scalar values `next` would yield.
size_t count(std::string_view text);

// Appends the UTF-8 bytes of a scalar value.
void append(std::string& out, char32_t c);

// Whether `bytes` is well-formed UTF-8: exactly when `check` finds nothing.
[[nodiscard]] bool valid(std::string_view bytes);

// Nothing when `bytes` is well-formed UTF-8, else a description of the first
// malformed sequence and where it starts.
std::optional<std::string> check(std::string_view bytes);

// Whether `byte` continues a character (10xxxxxx) rather than starting one.
[[nodiscard]] constexpr bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of character starts in `text`: its bytes that are not
// continuation bytes.
size_t count_starts(std::string_view text);

// The character of `text` that starts at `pos` (or at the first start after
// it), moving `pos` past it. Walking `count_starts(text)` times never runs
// past the end, whatever the bytes.
std::string_view next_char(std::string_view text, size_t& pos);

// `text` up to the start of its character `chars` + 1 (counted from 1): its
// first `chars` characters, and all of it when it has no more.
std::string_view head(std::string_view text, size_t chars);

// The largest character boundary at or before byte `limit` of `text` (its
// size when `limit` is past the end).
size_t boundary(std::string_view text, size_t limit);

} // namespace utf8
