// UTF-8 as the character grid sees it: a text is a sequence of Unicode scalar
// values, one grid cell each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace meta::utf8 {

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

// Nothing when `bytes` is well-formed UTF-8, else a description of the first
// malformed sequence and where it starts.
std::optional<std::string> check(std::string_view bytes);

} // namespace meta::utf8
