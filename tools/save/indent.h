// Readable layout for the compact JSON that the state writer produces.
#pragma once

#include <string>
#include <string_view>

// `json` (well-formed compact JSON, as `json::Writer` writes it) laid out
// with one member or element per line, indented by two spaces per level, and
// a blank after every colon. An array that holds no array or object stays on
// one line with ", " between its elements, so every cell of a distribution
// reads as one line of four numbers. Only white space is added: the tokens,
// and so every number's exact text, are kept.
std::string indent_json(std::string_view json);
