// The episode's table from text id to text in the configured language. Each
// stage that shows words loads its own language file into it when it starts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "error.h"

class Lingua {
  public:
    explicit Lingua(std::string lang) : m_lang(std::move(lang)) {}

    // Loads "_/lingua/<lang>/<name>.json" for each name in order.
    [[nodiscard]] Res<void> load(std::initializer_list<std::string_view> names);
    std::optional<std::string> get(std::string_view id) const;
    // The text, or "{id}" where there is none.
    std::string get_or_echo(std::string_view id) const;
    const std::string& lang() const { return m_lang; }

  private:
    std::unordered_map<std::string, std::string> m_map;
    std::string m_lang;
};
