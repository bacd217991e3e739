// The settings page: its items in both languages, and what a change does:
// options at once and into their own file, the settings file's values
// written back with every other byte kept, the episode built afresh where
// the window, the language or the text size change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "content/lingua.h"
#include "facade_fixture.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "sys/settings_table.h"
#include "temp_folder.h"
#include "world/ether.h"
#include "world/session.h"

namespace fs = std::filesystem;
using meta::Screen;

namespace {

// The shipped settings, written as a player might: spaced, with a comment.
const std::string kConfig = R"({
  "comment": "my settings",
  "window_mode": "Windowed", "width": 640, "height": 360,
  "vsync": false, "frame_rate": 60, "parallel": false,
  "cpu_count_mode": "Logical", "mute": true,
  "vol_ambient": 50, "vol_music": 50, "lang": "en"
})";

// A file that cannot be opened reads as empty text, so a comparison with the expected settings
// fails instead of throwing.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The item names in the page's order, as their rows show them.
constexpr int32_t kItems = 12;

class SettingsPage : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_dir / "_");
        fs::copy(fs::path(VELTHORN_SOURCE_DIR) / "game/_/lingua", m_dir / "_/lingua",
                 fs::copy_options::recursive);
        m_dir.write("config.json", kConfig);
        system.emplace(make_system(test_config(640, 360), {m_dir.str(), m_dir.str()}));
        use_language("en");
        Res<meta::Terminal> term = meta::Terminal::with_cell(1, 1, 100, 30);
        ASSERT_TRUE(term) << term.error();
        rec.terminal = std::move(*term);
        meta::open_settings(rec, io(), 0);
    }
    void use_language(const std::string& lang) {
        lingua.emplace(lang, m_dir.str());
        ASSERT_TRUE(lingua->load({"meta"}));
    }
    meta::ScreenIo io() { return {*lingua, state, ether, system->input(), session, &*system, 4}; }
    void frame(std::initializer_list<Key> keys = {}) {
        for (Key key : keys)
            system->input().press(key);
        rec.terminal.clear();
        meta::show_screen(rec, io());
    }
    // The page's item labelled `label`.
    static int32_t item(std::string_view label) {
        const auto items = settings::page_items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].label == label)
                return static_cast<int32_t>(i);
        ADD_FAILURE() << "no item " << label;
        return 0;
    }
    // Moves the cursor to item `n` and presses `key` there.
    void change(int32_t n, Key key) {
        rec.settings.item = n;
        frame({key});
    }
    std::string row(int32_t y) const { return rec.terminal.row_text(y); }

    // Declared first and so destroyed last: the folder outlives the System that was given its
    // path.
    TempFolder m_dir{"settings"};
    std::optional<System> system;
    std::optional<Lingua> lingua;
    Progress progress = Progress::open("");
    // Built from progress, which must therefore be declared above it.
    Session session{progress, nullptr};
    State state;
    Ether ether;
    meta::MetaRecord rec;
};

} // namespace

TEST_F(SettingsPage, TheMenuOpensItAndEveryItemShowsInEveryLanguage) {
    rec.screen = Screen::Menu;
    rec.menu_item = "about";
    frame({Key::Down, Key::Enter});
    ASSERT_EQ(rec.screen, Screen::Settings);
    for (const std::string& lang : Lingua::languages(m_dir.str())) {
        SCOPED_TRACE(lang);
        use_language(lang);
        frame();
        EXPECT_NE(row(0).find(std::string(*lingua->get("meta settings title"))), std::string::npos);
        const char* names[kItems] = {"window mode", "window size", "music",    "ambient",
                                     "effects",     "mute",        "language", "figure",
                                     "opacity",     "queue",       "palette",  "text scale"};
        for (int32_t i = 0; i < kItems; ++i) {
            const std::string label(*lingua->get(std::string("meta settings ") + names[i]));
            EXPECT_NE(row(2 + 2 * i).find(label), std::string::npos)
                << lang << ": " << row(2 + 2 * i);
        }
        EXPECT_NE(row(2).find("< "), std::string::npos) << "the chosen item";
        EXPECT_NE(row(4).find("640 x 360"), std::string::npos) << row(4);
    }
    frame({Key::Escape});
    EXPECT_EQ(rec.screen, Screen::Menu);
}

TEST_F(SettingsPage, OptionsChangeAtOnceAndGoToTheirOwnFile) {
    change(item("palette"), Key::Right);
    EXPECT_EQ(system->options().palette, Palette::HighContrast);
    change(item("queue"), Key::Enter); // keeping the keys typed during a move
    EXPECT_TRUE(system->options().queue_moves);
    bool writable = true;
    EXPECT_EQ(Options::load(m_dir.str(), writable), system->options());
    EXPECT_FALSE(ether.reload) << "no new episode for these";
    // The text size goes round its list: automatic, then 100 % to 200 %.
    change(item("text scale"), Key::Left);
    EXPECT_EQ(system->options().text_scale, kTextScaleAuto);
    change(item("text scale"), Key::Left);
    EXPECT_EQ(system->options().text_scale, 200);
    // On this low frame the help page stays whole only at 100 %: said beside it.
    frame();
    EXPECT_NE(row(2 + 2 * item("text scale")).find("< 200 % (100 %) >"), std::string::npos)
        << row(2 + 2 * item("text scale"));
    EXPECT_TRUE(ether.reload) << "the fonts are loaded anew";
    EXPECT_EQ(session.transition.to, Transition::To::TakeSettings);
    EXPECT_EQ(session.transition.item, item("text scale"));
    EXPECT_EQ(read(m_dir / "config.json"), kConfig) << "the settings file is not touched";
}

TEST_F(SettingsPage, SettingsAreWrittenBackKeepingEverythingElse) {
    change(2, Key::Right); // music, 50 to 60 %, heard at once
    EXPECT_EQ(system->config().vol_music, 60);
    EXPECT_FALSE(ether.reload);
    std::string want = kConfig;
    want.replace(want.find("\"vol_music\": 50"), 15, "\"vol_music\": 60");
    EXPECT_EQ(read(m_dir / "config.json"), want);

    // The next one present, in the order of their folders' names.
    const std::vector<std::string> langs = Lingua::languages(m_dir.str());
    const auto en = std::find(langs.begin(), langs.end(), "en");
    ASSERT_NE(en, langs.end());
    const std::string next = en + 1 == langs.end() ? langs.front() : *(en + 1);
    change(item("language"), Key::Right);
    want.replace(want.find("\"lang\": \"en\""), 12, "\"lang\": \"" + next + "\"");
    EXPECT_EQ(read(m_dir / "config.json"), want);
    EXPECT_TRUE(ether.reload);
    EXPECT_EQ(session.transition.to, Transition::To::TakeSettings);
    EXPECT_EQ(session.transition.item, item("language"));
    EXPECT_EQ(system->lang(), "en") << "until the episode ends";
    ASSERT_TRUE(system->apply_settings());
    EXPECT_EQ(system->lang(), next);
}

TEST_F(SettingsPage, TheWindowChangesSizeInPlace) {
    const auto sizes = system->video().window_sizes();
    ASSERT_FALSE(sizes.empty());
    SDL_Rect usable;
    // SDL returns 0 on success. The usable bounds leave out what the desktop keeps for itself,
    // such as a task bar.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    for (const auto& [w, h] : sizes) {
        EXPECT_TRUE(w % 2 == 0 && h % 2 == 0) << w << " x " << h;
        // 640 x 360 may be listed even on a smaller screen; any other size has to fit the usable
        // area.
        EXPECT_TRUE((w == 640 && h == 360) || (w <= usable.w && h <= usable.h))
            << w << " x " << h << " on a screen of " << usable.w << " x " << usable.h;
    }
    change(1, Key::Right);
    ASSERT_TRUE(ether.reload);
    ASSERT_TRUE(system->apply_settings());
    // The size after 640 x 360 depends on the screen, so the test asks that it differs and that
    // window, framebuffer and file agree, without naming numbers.
    const std::pair<int32_t, int32_t> now{system->width(), system->height()};
    EXPECT_NE(now, std::make_pair(640, 360));
    EXPECT_EQ(system->video().framebuffer().width, now.first);
    const Res<Config> written = Config::load(m_dir.str());
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(std::make_pair(written->width, written->height), now);
}

TEST_F(SettingsPage, TheFigureAndItsOpacityChangeTheState) {
    state.player_sprite = 3;
    change(item("figure"), Key::Right);
    // 3 is the last figure here: Right goes round to 0, and Left from 0 comes back to 3.
    EXPECT_EQ(state.player_sprite, 0u);
    change(item("figure"), Key::Left);
    EXPECT_EQ(state.player_sprite, 3u);
    change(item("opacity"), Key::Enter);
    EXPECT_TRUE(state.lb_opacity);
    EXPECT_FALSE(ether.reload);
}

TEST_F(SettingsPage, VolumesStepByTenAndStopAtTheEnds) {
    struct Case {
        int32_t from;
        Key key;
        int32_t to;
    };
    // Left at silence stays silent rather than going round to full volume.
    const Case cases[] = {{0, Key::Left, 0},
                          {100, Key::Right, 100},
                          {75, Key::Left, 70},
                          {75, Key::Right, 80},
                          {50, Key::Left, 40}};
    // From an uneven value a step goes to the nearest multiple of ten in that direction, so 75
    // becomes 70 or 80, not 65 or 85.
    for (const Case& c : cases) {
        Config config = system->config();
        config.vol_music = c.from;
        // Gives the system the starting volume of the case. The file is not rewritten to match, so
        // only the live value is checked below.
        system->request_settings(config, kConfig);
        change(2, c.key);
        EXPECT_EQ(system->config().vol_music, c.to) << c.from;
    }
}

TEST_F(SettingsPage, WhatCannotBeTakenUpLeavesTheFileAsItWas) {
    // An odd width: the frame cannot have it.
    Config odd = system->config();
    // The page offers even sizes only, so the change is made by hand, in the order file first,
    // then request.
    odd.width = 641;
    // Must be read before write_back: this is the text handed to request_settings and expected
    // back in the file when applying fails.
    const std::string before = read(m_dir / "config.json");
    ASSERT_TRUE(Config::write_back(m_dir.str(), std::vector<json::Edit>{{"width", "641"}}));
    system->request_settings(odd, before);
    const Res<void> applied = system->apply_settings();
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error(), "cannot change video: screen width 641 is not even");
    EXPECT_EQ(read(m_dir / "config.json"), before);
    // Both the real window and the stored config must be back at 640, or the next change would
    // start from a size that was refused.
    EXPECT_EQ(system->width(), 640);
    EXPECT_EQ(system->config().width, 640);
}

// Whatever the page's language, each language shows by the name it gives
// itself, so that a player finds their own.
TEST_F(SettingsPage, EachLanguageShowsByItsOwnName) {
    use_language("pl");
    meta::open_settings(rec, io(), item("language"));
    frame();
    const int32_t language_row = 2 + 2 * item("language");
    EXPECT_NE(row(language_row).find("< English >"), std::string::npos) << row(language_row);
    Config french = system->config();
    french.lang = "fr";
    system->request_settings(french, read(m_dir / "config.json"));
    ASSERT_TRUE(system->apply_settings());
    frame();
    EXPECT_NE(row(language_row).find("< Français >"), std::string::npos) << row(language_row);
}

TEST_F(SettingsPage, ALanguageWhoseTablesDoNotLoadIsNotTaken) {
    // English alone, and after it a language with no tables.
    for (const std::string& lang : Lingua::languages(m_dir.str()))
        if (lang != "en")
            fs::remove_all(m_dir / "_/lingua" / lang);
    fs::create_directories(m_dir / "_/lingua/xx");
    meta::open_settings(rec, io(), item("language"));
    change(item("language"), Key::Right);
    EXPECT_EQ(system->config().lang, "en");
    EXPECT_FALSE(ether.reload);
    EXPECT_NE(rec.settings.note.find("xx/meta.json"), std::string::npos) << rec.settings.note;
    EXPECT_EQ(read(m_dir / "config.json"), kConfig);
}

TEST_F(SettingsPage, InFullScreenTheSizeIsTheScreensAndTheWindowsSizeIsKept) {
    change(0, Key::Right); // to full screen: only the mode is written
    std::string want = kConfig;
    want.replace(want.find("\"Windowed\""), 10, "\"FullscreenDesktop\"");
    EXPECT_EQ(read(m_dir / "config.json"), want);
    ASSERT_TRUE(system->apply_settings());
    EXPECT_EQ(system->config().window_mode, WindowMode::FullscreenDesktop);
    // The mode change raised the flag; it is lowered here so that the next check speaks about the
    // size item alone.
    ether.reload = false;
    change(1, Key::Right); // the size waits for a window
    EXPECT_FALSE(ether.reload);
    EXPECT_EQ(read(m_dir / "config.json"), want);
    // Width and height were left alone in the file, so restoring the mode gives back kConfig byte
    // for byte and a 640 x 360 window.
    change(0, Key::Right); // back to the window the file keeps
    ASSERT_TRUE(system->apply_settings());
    EXPECT_EQ(read(m_dir / "config.json"), kConfig);
    EXPECT_EQ(std::make_pair(system->width(), system->height()), std::make_pair(640, 360));
}

// A grid too short for every item shows those around the cursor; a note
// that is a text id reads in the player's words, any other as it is.
TEST_F(SettingsPage, AShortGridShowsTheItemsAroundTheCursorAndNotesRead) {
    // Twelve items on alternate rows need far more than 12 rows, so the page has to choose which
    // ones to show.
    Res<meta::Terminal> term = meta::Terminal::with_cell(1, 1, 100, 12);
    ASSERT_TRUE(term) << term.error();
    rec.terminal = std::move(*term);
    const auto page = [&] {
        std::string all;
        for (int32_t y = 0; y < rec.terminal.rows; ++y)
            all += row(y) + "\n";
        return all;
    };
    const auto label = [&](const char* name) {
        return std::string(*lingua->get(std::string("meta settings ") + name));
    };
    rec.settings.item = item("text scale");
    frame();
    EXPECT_NE(page().find(label("text scale")), std::string::npos) << page();
    // With the cursor on the last item the first must be out of view, and the other way round
    // below; a page that merely cut off its end would fail the first half.
    EXPECT_EQ(page().find(label("window mode")), std::string::npos) << page();
    rec.settings.item = 0;
    frame();
    EXPECT_NE(page().find(label("window mode")), std::string::npos) << page();
    EXPECT_EQ(page().find(label("text scale")), std::string::npos) << page();

    // This is the id of a text in the tables, so the looked-up words are expected, on the second
    // row from the bottom.
    rec.settings.note = "meta settings no sound";
    frame();
    EXPECT_NE(row(rec.terminal.rows - 2).find(label("no sound")), std::string::npos);
    rec.settings.note = "cannot save options: disk full";
    frame();
    EXPECT_NE(row(rec.terminal.rows - 2).find("cannot save options: disk full"), std::string::npos);
}
