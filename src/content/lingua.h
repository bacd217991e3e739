// The episode's table from text id to text in the configured language. Each
// stage that shows words loads its own language file into it when it starts.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"

// `pattern` with the first place of each field's name ("{n}") holding its
// value instead: a text of the tables with its numbers and names put in.
std::string filled(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string>> fields);

class Lingua {
  public:
    // An empty table for `lang`, read from the data folder `data`.
    Lingua(std::string lang, std::string data) : m_lang(std::move(lang)), m_data(std::move(data)) {}

    // Loads "_/lingua/<lang>/<name>.json" of the data folder for each name in
    // order, stopping at the first error. An id may come from only one file
    // per table.
    [[nodiscard]] Res<void> load(std::initializer_list<std::string_view> names);
    // The languages the data folder `data` has: the folders under
    // "_/lingua/", sorted.
    static std::vector<std::string> languages(std::string_view data);
    // The name language `lang` gives itself ("Français"): its text
    // "meta language name", or `lang` where it has none.
    static std::string own_name(std::string_view data, const std::string& lang);
    // Loads the text of a language file as if read from `path`, which only
    // names the file in errors.
    [[nodiscard]] Res<void> load_text(std::string_view path, std::string_view json);
    // The text, viewed in the table: valid as long as the table lives.
    std::optional<std::string_view> get(std::string_view id) const;
    // The text, or "{id}" where there is none. The echo is kept with the
    // table, so asking again for a missing id allocates nothing either.
    std::string_view get_or_echo(std::string_view id) const;
    const std::string& lang() const { return m_lang; }

  private:
    // Hashes every string form alike, so a look-up by view allocates nothing:
    // the stages look texts up every frame.
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    std::unordered_map<std::string, std::string, IdHash, std::equal_to<>> m_map;
    // Each id asked for but missing, to its echo "{id}"; the nodes never
    // move, so the views handed out stay valid.
    mutable std::unordered_map<std::string, std::string, IdHash, std::equal_to<>> m_echoes;
    std::string m_lang;
    std::string m_data;
};
