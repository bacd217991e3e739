// Texts that reach a terminal: error lines and tool reports quote file
// contents and names, which may hold anything.
#pragma once

#include <string>
#include <string_view>

// `text` with line breaks, tabs, NUL bytes and other control characters
// written as escapes (\n, \r, \t, \xNN), so the line stays one whole line
// and shows the stray byte instead of acting on it. When `text` is not UTF-8,
// its bytes above 0x7f are escaped too: a terminal would garble them.
std::string printable(std::string_view text);
