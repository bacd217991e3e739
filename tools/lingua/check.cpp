#include "check.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "app/edit.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/utf8.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "sys/video/font_context.h"
#include "json/reader.h"

namespace lingua_check {

namespace {

using Table = std::map<std::string, std::string>;

constexpr const char* kTables[] = {"meta", "states", "edit"};
// The play screen's texts drawn boxed across the frame rather than in the
// title strip.
const std::set<std::string> kAcross = {"states save failed", "states next",     "states next fault",
                                       "states ending",      "states all lost", "states next left",
                                       "states ending this"};
// The margin the play screen keeps at the frame's sides, at 720 rows.
constexpr int32_t kMargin = 8;

Res<Table> read_table(const std::string& path) {
    const std::string text = TRY_CTX(read_file(path, file_bounds::kLanguage), "cannot read");
    Table table;
    TRY_VOID(json::read_document(text, [&](json::Value& v) {
        return v.read_members([&](std::string_view id, json::Value& member) -> Res<void> {
            std::string value;
            TRY_VOID(member.read_string(value));
            if (!table.emplace(std::string(id), std::move(value)).second) {
                // Appended, not concatenated: GCC 12's Release build warns of
                // an overlap that a literal put before a string cannot have.
                std::string twice = "'";
                return err(twice.append(id).append("' is given twice"));
            }
            return {};
        });
    }));
    return table;
}

// "meta help 07" is line 7 of the page "meta help": each language has as
// many as its wording needs.
std::optional<std::pair<std::string, int>> page_line(const std::string& id) {
    const size_t space = id.rfind(' ');
    if (space == std::string::npos || space + 3 > id.size())
        return std::nullopt;
    const std::string_view number = std::string_view(id).substr(space + 1);
    int line = 0;
    const auto [end, fault] = std::from_chars(number.data(), number.data() + number.size(), line);
    if (fault != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return std::pair{id.substr(0, space), line};
}

std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> holes;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
        holes.push_back(text.substr(open, text.find('}', open) + 1 - open));
    std::sort(holes.begin(), holes.end());
    return holes;
}

// The text as the player sees it, its placeholders filled with values of
// their widest kind; none for a text made of other texts (a hint), whose
// parts are measured themselves.
std::optional<std::string> filled(const std::string& text, const Table& table) {
    std::string longest_key;
    for (const char* key :
         {"states key Left", "states key Right", "states key Up", "states key Down"})
        if (const auto found = table.find(key);
            found != table.end() && utf8::count(found->second) > utf8::count(longest_key))
            longest_key = found->second;
    // The editor's kinds: the longest of them.
    std::string longest_kind;
    for (const char* kind : {"edit kind floor", "edit kind wall", "edit kind chasm",
                             "edit kind splitter", "edit kind exit", "edit kind start"})
        if (const auto found = table.find(kind);
            found != table.end() && utf8::count(found->second) > utf8::count(longest_kind))
            longest_kind = found->second;
    const std::map<std::string_view, std::string_view> values = {
        {"{n}", "9999"},          {"{share}", "100.00"},   {"{left}", "40"},
        {"{key}", longest_key},   {"{undo}", "U, Z"},      {"{redo}", "Y"},
        {"{size}", "99 x 99"},    {"{was}", "99 x 99"},    {"{bound}", "30"},
        {"{moves}", "30"},        {"{row}", "99"},         {"{col}", "99"},
        {"{kind}", longest_kind}, {"{states}", "4000000"}, {"{errors}", "99"},
        {"{warnings}", "99"},     {"{name}", "0001"},
    };
    // Built afresh rather than replaced in place: GCC 12's optimiser warns
    // of an overlap that a replace with a short literal cannot have.
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('{', at);
        shown.append(text, at, open == std::string::npos ? std::string::npos : open - at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            return std::nullopt;
        const std::string_view hole = std::string_view(text).substr(open, close + 1 - open);
        if (const auto value = values.find(hole); value != values.end())
            shown.append(value->second);
        else if (hole.starts_with("{key ")) // a key named by its place: one label
            shown.push_back('W');
        else
            return std::nullopt; // a text made of other texts
        at = close + 1;
    }
    return shown;
}

class Checker {
  public:
    Checker(const Fontset& fonts, Report& report) : m_fonts(fonts), m_report(report) {
        int w = 0, h = 0;
        TTF_SizeUTF8(fonts.get(FontSlot::Meta).raw(), " ", &w, &h);
        m_cols = w > 0 ? kFrameWidth / w : 0;
    }

    void language(const std::string& lang, const std::map<std::string, Table>& english,
                  const std::map<std::string, Table>& tables) {
        // A note in the title strip ends before the move counter.
        const auto moves = tables.at("states").find("states moves");
        const std::string counter =
            (moves != tables.at("states").end() ? moves->second : "Moves") + " 9999";
        int counter_w = 0, h = 0;
        TTF_SizeUTF8(m_fonts.get(FontSlot::MazeTitle).raw(), counter.c_str(), &counter_w, &h);
        // The strip's box keeps a margin on each side of the note, and one
        // before the counter.
        m_strip = kFrameWidth - 5 * kMargin - counter_w;
        Widest menu{lang, "", 0, m_cols, false, "menu"};
        Widest play{lang, "", 0, m_strip, true, "play screen"};
        Widest edit{lang, "", 0, edit::panel_columns(m_cols), false, "editor's panel"};
        for (const char* name : kTables) {
            const Table& ours = tables.at(name);
            const Table& theirs = english.at(name);
            std::string file = lang;
            file.append("/").append(name).append(".json");
            ids(file, theirs, ours);
            for (const auto& [id, text] : ours) {
                const std::string where = at(file, id);
                const std::string table(name);
                glyphs(where, text, table != "states");
                if (table == "edit")
                    panel(where, id, text, ours, edit);
                else if (table == "meta")
                    columns(where, id, text, ours, menu);
                else if (id != "states test faults") // wrapped to the frame
                    pixels(where, id, text, ours, play);
            }
        }
        m_report.widest.push_back(menu);
        m_report.widest.push_back(play);
        m_report.widest.push_back(edit);
    }

  private:
    void add(std::string where, std::string what) {
        m_report.findings.push_back({std::move(where), std::move(what)});
    }
    // "fr/meta.json: meta help 07".
    static std::string at(std::string_view file, std::string_view id) {
        std::string where(file);
        return where.append(": ").append(id);
    }

    // Every id of English, none more, the same placeholders; a page's lines
    // counted from 01 without a gap, their placeholders the page's as a whole.
    void ids(const std::string& file, const Table& english, const Table& ours) {
        std::map<std::string, std::vector<std::string>> page_holes[2];
        std::map<std::string, std::set<int>> lines;
        for (int side = 0; side < 2; ++side)
            for (const auto& [id, text] : side == 0 ? english : ours)
                if (const auto line = page_line(id)) {
                    auto& holes = page_holes[side][line->first];
                    for (std::string& hole : placeholders(text))
                        holes.push_back(std::move(hole));
                    if (side == 1)
                        lines[line->first].insert(line->second);
                }
        for (const auto& [id, text] : english) {
            if (page_line(id))
                continue;
            const auto found = ours.find(id);
            if (found == ours.end())
                add(at(file, id), "missing: the game shows \"{" + id + "}\" instead");
            else if (placeholders(found->second) != placeholders(text))
                add(at(file, id), "placeholders differ from English's \"" + text + "\"");
        }
        for (const auto& [id, text] : ours)
            if (!page_line(id) && !english.contains(id))
                add(at(file, id), "not in English: no part of the game asks for it");
        for (auto& [page, holes] : page_holes[0]) {
            auto& have = page_holes[1][page];
            std::sort(holes.begin(), holes.end());
            std::sort(have.begin(), have.end());
            if (have != holes)
                add(at(file, page), "the page's placeholders differ from English's");
        }
        for (const auto& [page, holes] : page_holes[0])
            if (!lines.contains(page))
                add(at(file, page), "the page has no lines: it shows only its title");
        for (const auto& [page, numbers] : lines)
            if (!numbers.empty() && *numbers.rbegin() != static_cast<int>(numbers.size()))
                add(at(file, page), "its lines are not numbered 01 to " +
                                        std::to_string(numbers.size()) +
                                        ": the page stops at the first gap");
    }

    // Each character is one the fonts that draw the text have.
    void glyphs(const std::string& where, const std::string& text, bool menu) {
        const FontSlot menu_fonts[] = {FontSlot::Meta};
        const FontSlot play_fonts[] = {FontSlot::MazeTitle, FontSlot::StatesDistribution,
                                       FontSlot::System};
        const std::span<const FontSlot> fonts =
            menu ? std::span<const FontSlot>(menu_fonts) : std::span<const FontSlot>(play_fonts);
        for (size_t at = 0; at < text.size();) {
            const char32_t c = utf8::next(text, at);
            for (const FontSlot slot : fonts)
                if (TTF_GlyphIsProvided32(m_fonts.get(slot).raw(), c) == 0) {
                    std::string glyph;
                    utf8::append(glyph, c);
                    add(where, "the font has no '" + glyph + "': it would show as a box");
                    break;
                }
        }
    }

    // A menu text within the grid's columns (a settings label within its
    // half, right-aligned before the values).
    void columns(const std::string& where, const std::string& id, const std::string& text,
                 const Table& table, Widest& widest) {
        const std::optional<std::string> shown = filled(text, table);
        if (!shown)
            return;
        const bool label = id.starts_with("meta settings ") && is_setting_label(id);
        const int32_t room = label ? m_cols / 2 - 2 : m_cols;
        const auto used = static_cast<int32_t>(utf8::count(*shown));
        if (used > room)
            add(where, std::to_string(used) + " columns, more than the " + std::to_string(room) +
                           " it has at " + std::to_string(kFrameWidth) + " x " +
                           std::to_string(kFrameHeight));
        if (used - room > widest.used - widest.room)
            widest = {widest.lang, id, used, room, false, widest.where};
    }

    // An editor's text within its room: a help line within the grid's
    // columns, a panel line within the panel's, a note within its two lines.
    void panel(const std::string& where, const std::string& id, const std::string& text,
               const Table& table, Widest& widest) {
        std::optional<std::string> shown = filled(text, table);
        if (!shown)
            return;
        // The heading says beside the name when the maze is not written.
        if (const auto unsaved = table.find("edit unsaved");
            id == "edit heading" && unsaved != table.end())
            shown->append(" ").append(unsaved->second);
        const int32_t line = edit::panel_columns(m_cols);
        const int32_t room = id.starts_with("edit help")   ? m_cols
                             : id.starts_with("edit note") ? 2 * line
                                                           : line;
        const auto used = static_cast<int32_t>(utf8::count(*shown));
        if (used > room)
            add(where, std::to_string(used) + " columns, more than the " + std::to_string(room) +
                           (room == m_cols ? " of the grid" : " of the editor's panel") + " at " +
                           std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight));
        if (!id.starts_with("edit help") && used - room > widest.used - widest.room)
            widest = {widest.lang, id, used, room, false, widest.where};
    }

    // A play screen text within the title strip, before the move counter.
    void pixels(const std::string& where, const std::string& id, const std::string& text,
                const Table& table, Widest& widest) {
        const std::optional<std::string> shown = filled(text, table);
        if (!shown)
            return;
        int w = 0, h = 0;
        TTF_SizeUTF8(m_fonts.get(FontSlot::MazeTitle).raw(), shown->c_str(), &w, &h);
        // The offers and the save's warning stand boxed across the frame;
        // the notes in the title strip, before the move counter.
        const bool across = kAcross.contains(id);
        const int32_t room = across ? kFrameWidth - 4 * kMargin : m_strip;
        if (w > room)
            add(where, std::to_string(w) + " pixels, more than the " + std::to_string(room) +
                           (across ? " a boxed line" : " the title strip") + " has at " +
                           std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight));
        if (w - room > widest.used - widest.room)
            widest = {widest.lang, id, w, room, true, widest.where};
    }

    static bool is_setting_label(const std::string& id) {
        static const std::set<std::string> labels = {
            "meta settings window mode", "meta settings window size", "meta settings music",
            "meta settings ambient",     "meta settings effects",     "meta settings mute",
            "meta settings language",    "meta settings figure",      "meta settings opacity",
            "meta settings queue",       "meta settings palette",     "meta settings text scale"};
        return labels.contains(id);
    }

    const Fontset& m_fonts;
    Report& m_report;
    int32_t m_cols = 0;
    int32_t m_strip = 0;
};

} // namespace

Res<Report> check(const std::string& game) {
    const sys::video::FontContextHandle context =
        TRY_CTX(sys::video::FontContext::init(), "cannot start the text engine");
    const Fontset fonts = TRY_CTX(Fontset::load_fonts(context, game), "cannot load the fonts");
    const auto tables_of = [&](const std::string& lang) -> Res<std::map<std::string, Table>> {
        std::map<std::string, Table> tables;
        for (const char* name : kTables) {
            const std::string path =
                in_folder(game, "_/lingua/" + lang + "/" + std::string(name) + ".json");
            tables[name] = TRY_CTX(read_table(path), "'" + path + "'");
        }
        return tables;
    };
    const std::map<std::string, Table> english = TRY(tables_of("en"));
    Report report;
    Checker checker(fonts, report);
    for (const std::string& lang : Lingua::languages(game)) {
        Res<std::map<std::string, Table>> tables = tables_of(lang);
        if (!tables) {
            report.findings.push_back({lang, tables.error()});
            continue;
        }
        checker.language(lang, english, *tables);
    }
    return report;
}

} // namespace lingua_check
