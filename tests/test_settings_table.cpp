// The settings table: every setting its file keeps writes a value that
// reads back the same, the loader holds the bounds the table declares and
// no others, and the README's bounds table says what the table says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "readme_table.h"
#include "sys/settings_table.h"
#include "json/reader.h"

using namespace settings;

namespace {

// Reads `{"<key>": <text>}` into `values` through the setting's reader.
Res<void> read_member(const Setting& setting, const std::string& text, Values& values) {
    const std::string document = "{\"" + std::string(setting.key) + "\": " + text + "}";
    return json::read_document(document, [&](json::Value& v) {
        return json::read_fields(
            v, std::span(&setting.key, 1), json::strict,
            [&](size_t, json::Value& f) { return read_value(setting, f, values); });
    });
}

// The values worth a round trip for a setting: both ends of its bounds,
// every choice, both flags, "auto".
std::vector<int64_t> samples(const Setting& setting) {
    switch (setting.kind) {
    case Kind::Flag:
        return {0, 1};
    case Kind::Choice: {
        std::vector<int64_t> all;
        for (size_t i = 0; i < setting.names.size(); ++i)
            all.push_back(static_cast<int64_t>(i));
        return all;
    }
    case Kind::Scale:
        return {kTextScaleAuto, setting.low, setting.high};
    case Kind::Number:
        return setting.check == Check::None ? std::vector<int64_t>{0, 7}
                                            : std::vector<int64_t>{setting.low, setting.high};
    case Kind::Text:
        return {};
    }
    return {};
}

} // namespace

TEST(SettingsTable, EveryKeptValueReadsBackAsWritten) {
    for (const Setting& setting : table()) {
        if (store_of(setting) == Store::Autosave)
            continue; // the autosave's own reader and writer keep these
        SCOPED_TRACE(std::string(setting.key));
        for (int64_t sample : samples(setting)) {
            Values written;
            set_number(setting, written, sample);
            Values read;
            const Res<void> ok = read_member(setting, json_text(setting, written), read);
            ASSERT_TRUE(ok) << ok.error();
            EXPECT_EQ(number_of(setting, read), sample);
        }
        if (setting.kind == Kind::Text) {
            Values written;
            set_text(setting, written, "d\"e");
            Values read;
            ASSERT_TRUE(read_member(setting, json_text(setting, written), read));
            EXPECT_EQ(text_of(setting, read), "d\"e");
        }
    }
    // The options file as a whole: each key written once, read back equal.
    const Options options{true, Palette::HighContrast, kTextScaleAuto, 30};
    const Res<std::string> text = options.to_json();
    ASSERT_TRUE(text);
    EXPECT_EQ(
        *text,
        R"({"vol_effects":30,"queue_moves":true,"palette":"high-contrast","text_scale":"auto"})");
    const Res<Options> parsed = Options::parse(*text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, options);
}

TEST(SettingsTable, TheLoaderRefusesJustOutsideTheDeclaredBounds) {
    for (const Setting& setting : table()) {
        if (setting.check == Check::None || store_of(setting) == Store::Autosave)
            continue;
        SCOPED_TRACE(std::string(setting.key));
        for (int64_t outside : {int64_t{setting.low} - 1, int64_t{setting.high} + 1}) {
            Values values;
            const Res<void> read = read_member(setting, std::to_string(outside), values);
            // The video subsystem refuses a size at start-up, with its own
            // text; the file itself loads.
            if (setting.check == Check::Video) {
                EXPECT_TRUE(read);
                continue;
            }
            ASSERT_FALSE(read);
            EXPECT_NE(read.error().find("`" + std::string(setting.key) + "` " +
                                        std::to_string(outside) + ", expected " +
                                        accepted_text(setting)),
                      std::string::npos)
                << read.error();
        }
    }
}

TEST(SettingsTable, TheReadmesBoundsTableIsTheTables) {
    const std::vector<std::string> rows = readme_table_rows("### Settings bounds");
    ASSERT_FALSE(rows.empty());
    // Rows: "| `key`, `key` | accepted | why |".
    const std::regex row(R"(^\| ((?:`\w+`(?:, )?)+) \| ([^|]+) \|)");
    const std::regex key(R"(`(\w+)`)");
    std::set<std::string> listed;
    for (const std::string& line : rows) {
        std::smatch m;
        if (!std::regex_search(line, m, row))
            continue;
        const std::string keys = m[1], accepted = m[2];
        for (std::sregex_iterator k(keys.begin(), keys.end(), key), end; k != end; ++k) {
            const std::string name = (*k)[1];
            SCOPED_TRACE(name);
            const Setting* setting = find(name);
            ASSERT_NE(setting, nullptr);
            EXPECT_EQ(accepted, accepted_text(*setting));
            listed.insert(name);
        }
    }
    // Every bounded setting of the settings file has its row.
    for (const Setting& setting : table())
        if (store_of(setting) == Store::Config && setting.check != Check::None) {
            EXPECT_TRUE(listed.contains(std::string(setting.key))) << setting.key;
        }
}

TEST(SettingsTable, ThePagesItemsEachHaveALabelAndTheFilesTheirKeys) {
    std::set<std::string_view> labels;
    for (const Setting& setting : page_items()) {
        EXPECT_FALSE(setting.label.empty()) << setting.key;
        EXPECT_TRUE(labels.insert(setting.label).second) << setting.label;
        if (setting.kind == Kind::Flag || setting.kind == Kind::Choice) {
            EXPECT_EQ(setting.value_labels.size(),
                      setting.kind == Kind::Flag ? 2 : setting.names.size())
                << setting.key;
        }
    }
    // The settings file's eleven keys in the order of its array form.
    const std::vector<std::string_view> config(keys(Store::Config).begin(),
                                               keys(Store::Config).end());
    EXPECT_EQ(config, (std::vector<std::string_view>{"window_mode", "width", "height", "vsync",
                                                     "frame_rate", "parallel", "cpu_count_mode",
                                                     "mute", "vol_ambient", "vol_music", "lang"}));
}
