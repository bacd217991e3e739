/*
 * Turns the JSON font description into a `FontsDesc` through two nested field tables. The outer
 * table sends each role's value to `read_font`, which reads it with the inner table into that
 * role's `FontDesc`, and an error from any field comes back as the result.
 */
#include "content/fonts_desc.h"

#include "json/reader.h"

namespace {

constexpr std::array<json::Field<FontDesc>, 2> kFontFields{{
    {"file", [](json::Value& v, FontDesc& d) { return v.read_string(d.file); }},
    {"size", [](json::Value& v, FontDesc& d) { return v.read_i32(d.size); }},
}};

Res<void> read_font(json::Value& value, FontDesc& out) {
    return json::read_record(value, kFontFields, json::strict, out);
}

// The order here matches the array form, where a value is known by its position alone, so entries
// cannot be swapped freely.
constexpr std::array<json::Field<FontsDesc>, 5> kFontsFields{{
    {"system", [](json::Value& v, FontsDesc& d) { return read_font(v, d.system); }},
    {"meta", [](json::Value& v, FontsDesc& d) { return read_font(v, d.meta); }},
    {"maze_title", [](json::Value& v, FontsDesc& d) { return read_font(v, d.maze_title); }},
    {"states_distribution",
     [](json::Value& v, FontsDesc& d) { return read_font(v, d.states_distribution); }},
    {"player_distribution",
     [](json::Value& v, FontsDesc& d) { return read_font(v, d.player_distribution); }},
}};

} // namespace

Res<FontsDesc> FontsDesc::parse(std::string_view json) {
    return json::read_document<FontsDesc>(json, [](json::Value& v, FontsDesc& d) {
        return json::read_record(v, kFontsFields, json::strict, d);
    });
}
