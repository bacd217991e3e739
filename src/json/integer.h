// Exact reading of JSON integer tokens, up to signed 128 bits.
#pragma once

#include <optional>
#include <string_view>

namespace json {

// The outcome of reading a number token as an integer.
struct Integer {
    enum class Shape { Integer, NotInteger };
    Shape shape = Shape::NotInteger;
    bool fits = false; // within signed 128 bits
    __int128 value = 0;
};

// Reads `token` (a number's text, no surrounding white space). A token in
// the JSON integer form (-?(0|[1-9][0-9]*)) is an Integer that fits or not;
// anything else (a fraction, an exponent, a malformed token) is NotInteger,
// for the caller to read as a double or refuse.
Integer read_integer(std::string_view token);

} // namespace json
