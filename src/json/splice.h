// Changing a few values of a JSON document in place: the new values' text
// replaces the old values' text, and every other byte of the document (the
// other members and their values, the spacing, the order) stays as it was.
// Used to write settings back into a file the player may have written by
// hand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace json {

// One change: the member's name and the JSON text of its new value.
using Edit = std::pair<std::string_view, std::string>;

// `text` with the value of each edited top-level member replaced. An array
// document is read as a record whose fields are `names` in order: the value
// at an edited name's index is replaced. Fails on a document that does not
// parse, that lacks a member an edit names, or that an edit names twice.
[[nodiscard]] Res<std::string> splice(std::string_view text, std::span<const Edit> edits,
                                      std::span<const std::string_view> names);

// A string's JSON text, with the quotes and escapes it needs.
std::string quoted(std::string_view text);

} // namespace json
