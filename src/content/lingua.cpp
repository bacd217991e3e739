/*
 * Fills one map from text id to text out of a language's JSON files and answers look-ups from it.
 * `load` reads the files in turn and hands each to `load_text`, which gets the members through
 * `read_table` and adds them to what earlier files left there. Errors travel back as text that
 * names the file, and a failed read also lists the languages present if the wanted one has no
 * folder. Look-ups return views into the table's own maps, so the table must outlive them.
 */
#include "content/lingua.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "json/reader.h"

namespace {

std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    return out.append("'").append(text).append("'");
}

// The members of a top-level object sorted by name, or nothing when the
// document holds another kind of value.
Res<std::optional<json::Members>> read_table(std::string_view json) {
    // Stays empty for a top-level array, string or number, which lets `load_text` tell the wrong
    // kind of value from a syntax error.
    std::optional<json::Members> members;
    TRY_VOID(json::read_document(json, [&](json::Value& v) -> Res<void> {
        if (v.kind() != json::Kind::Object)
            return v.skip(); // still checked: a syntax error anywhere wins
        members = TRY(v.read_members());
        return {};
    }));
    return members;
}

} // namespace

namespace {

// Said after a file of the table cannot be read because the language is
// not there at all: the languages that are, so that a wrong `lang` in the
// settings names what it could be.
std::string unknown_language(std::string_view data, const std::string& lang) {
    // With an error code passed in, a folder that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    // The language exists and only this file failed, so the read error needs no addition.
    if (std::filesystem::is_directory(in_folder(data, "_/lingua/" + lang), error))
        return {};
    std::string list;
    for (const std::string& name : Lingua::languages(data))
        list.append(list.empty() ? "" : ", ").append(name);
    return " (there is no language " + in_quotes(lang) +
           "; the languages present are: " + (list.empty() ? "none" : list) + ")";
}

} // namespace

std::string filled(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::string text(pattern);
    for (const auto& [name, value] : fields) {
        // Fields are filled in order, each searched in the text as the earlier ones left it: "{n}
        // of {m}" with 3 and 7 becomes "3 of {m}", then "3 of 7". A name that does not occur
        // changes nothing.
        const size_t at = text.find(name);
        if (at != std::string::npos)
            text.replace(at, name.size(), value);
    }
    return text;
}

std::vector<std::string> Lingua::languages(std::string_view data) {
    std::vector<std::string> found;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end and the list stays empty,
    // which `unknown_language` shows as "none".
    for (const auto& entry :
         std::filesystem::directory_iterator(in_folder(data, "_/lingua"), error))
        if (std::error_code is_dir;
            entry.is_directory(is_dir) && !entry.path().filename().string().starts_with('.'))
            found.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

std::string Lingua::own_name(std::string_view data, const std::string& lang) {
    // A separate table, so that reading the "meta" file of some language adds no ids to a table in
    // use.
    Lingua table(lang, std::string(data));
    if (!table.load({"meta"}))
        return lang;
    // Copied into a string because the view points into `table`, which ends with this function.
    return std::string(table.get("meta language name").value_or(lang));
}

Res<void> Lingua::load(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        std::string name_in_data = "_/lingua/";
        name_in_data.append(m_lang).append("/").append(name).append(".json");
        const std::string path = in_folder(m_data, name_in_data);
        Res<std::string> read =
            pre_err(read_file(path, file_bounds::kLanguage), "cannot read " + in_quotes(path));
        // The folders are looked at only after a read has failed; a successful load never lists
        // them.
        if (!read)
            return err(read.error() + unknown_language(m_data, m_lang));
        const std::string& text = *read;
        // An error here ends the loop, but the entries added before it stay in the map.
        TRY_VOID(load_text(path, text));
    }
    return {};
}

Res<void> Lingua::load_text(std::string_view path, std::string_view json) {
    const std::optional<json::Members> members =
        TRY_CTX(read_table(json), "cannot parse " + in_quotes(path));
    const std::string context = "cannot load " + in_quotes(path);
    if (!members)
        return pre_err(err("content is not a json object"), context);
    // Sorted by name, so of several bad members the first by name is named.
    for (const auto& [id, value] : *members) {
        if (value.kind != json::Kind::String)
            return pre_err(err("value for " + in_quotes(id) + " key is not a string"), context);
        // An existing entry is never overwritten, and `stored` then points at it, so the message
        // can quote both texts. Equal texts clash too: loading the same file twice into one table
        // fails at its first id.
        const auto [stored, inserted] = m_map.try_emplace(id, value.text);
        if (!inserted)
            return pre_err(err("cannot add (id " + in_quotes(id) + " -> text " +
                               in_quotes(value.text) + "), because (id " + in_quotes(id) +
                               " -> text " + in_quotes(stored->second) + ") already exists"),
                           context);
    }
    return {};
}

std::optional<std::string_view> Lingua::get(std::string_view id) const {
    const auto found = m_map.find(id);
    if (found == m_map.end())
        return std::nullopt;
    return found->second;
}

std::string_view Lingua::get_or_echo(std::string_view id) const {
    // The table is asked before the echoes, so an id echoed earlier gives its real text once a
    // file that has it is loaded.
    if (const std::optional<std::string_view> text = get(id))
        return *text;
    if (const auto echoed = m_echoes.find(id); echoed != m_echoes.end())
        return echoed->second;
    std::string echo;
    echo.reserve(id.size() + 2);
    echo.append("{").append(id).append("}");
    return m_echoes.try_emplace(std::string(id), std::move(echo)).first->second;
}
