// The key table: an action takes every key it names and nothing else, no
// key does two things in one place, and the README's keys paragraph and the
// help page name exactly the keys the table binds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/lingua.h"
#include "facade_fixture.h"
#include "master/key_table.h"
#include "master/key_text.h"

using key_table::Action;
using key_table::Binding;
using key_table::Where;

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// True when `name` stands in `text` as a word of its own.
bool names(const std::string& text, const std::string& name) {
    const std::regex word("(^|[^A-Za-z0-9])" +
                          std::regex_replace(name, std::regex(R"([\[\]])"), R"(\$&)") +
                          "([^A-Za-z0-9]|$)");
    return std::regex_search(text, word);
}

// Each key name a binding gives the README.
std::set<std::string> readme_names(const Binding& b) {
    std::set<std::string> out;
    std::istringstream words{std::string(b.readme)};
    for (std::string w; words >> w;)
        out.insert(w);
    return out;
}

} // namespace

TEST(KeyTable, AnActionTakesAllItsKeysAndItsCommandOnce) {
    System system = make_system();
    sys::input::System& input = system.input();
    input.press(Key::Kp8);
    input.press(Key::W);
    input.press(Key::H);
    EXPECT_TRUE(key_table::take(input, Action::StepForward));
    EXPECT_FALSE(input.is_pressed(Key::W)) << "every alternative is taken";
    EXPECT_FALSE(key_table::take(input, Action::StepForward));
    EXPECT_TRUE(input.is_pressed(Key::H)) << "another action's key stays";

    input.type(Key::Backspace);
    EXPECT_FALSE(key_table::take(input, Action::Redo));
    EXPECT_TRUE(key_table::take(input, Action::Undo));
    EXPECT_FALSE(key_table::take(input, Action::Undo));
}

TEST(KeyTable, HelpWritesOneRowPerActionThatOpensOne) {
    EXPECT_EQ(key_table::help_block(),
              "  arrows, W A S D, keypad 8 2 4 6   turn (left, right) and step (up, down)\n"
              "  Backspace, U, Z                   take the last step or turn back\n"
              "  Y                                 do it again\n"
              "  Enter                             offer the next maze; again: go there\n"
              "                                    (a maze not done asks first); in the\n"
              "                                    menu: confirm\n"
              "  H                                 a hint: the best line's next move\n"
              "  B                                 the best line, shown from the start\n"
              "  L  [  ]  P                        how the player is drawn\n"
              "  N                                 the numbers in every cell\n"
              "  T                                 the telemetry\n"
              "  Escape                            the menu: resume, restart, mazes, help,\n"
              "                                    credits, about, settings, quit\n"
              "  Up, Down, Home, End, PgUp, PgDn   in the menu: choose\n"
              "  Left, Right                       on the settings page: change\n");
}

TEST(KeyTable, NoKeyDoesTwoThingsInOnePlace) {
    // The menu's groups overlap on purpose (yes and up share keys, tried in
    // turn by its screens); play, the chooser and the settings page do not.
    for (Where where : {Where::Play, Where::Chooser, Where::Settings, Where::Editor}) {
        std::map<Key, Action> seen;
        std::set<Command> commands;
        for (const Binding& b : key_table::table()) {
            if (b.where != where)
                continue;
            for (size_t i = 0; i < b.count; ++i) {
                const auto [at, fresh] = seen.emplace(b.keys[i], b.action);
                EXPECT_TRUE(fresh)
                    << "key " << static_cast<int>(b.keys[i]) << " is bound to actions "
                    << static_cast<int>(at->second) << " and " << static_cast<int>(b.action);
            }
            if (b.command) {
                EXPECT_TRUE(commands.insert(*b.command).second);
            }
        }
    }
    // Every action is in the table once.
    std::set<Action> actions;
    for (const Binding& b : key_table::table())
        EXPECT_TRUE(actions.insert(b.action).second) << static_cast<int>(b.action);
}

TEST(KeyTable, TheReadmeNamesEveryKeyOfPlayAndNoOther) {
    const std::string readme = read(std::string(VELTHORN_SOURCE_DIR) + "/README.md");
    const size_t from = readme.find("Keys: ");
    ASSERT_NE(from, std::string::npos);
    const std::string keys = readme.substr(from, readme.find("\n\n", from) - from);
    std::set<std::string> bound;
    for (const Binding& b : key_table::table())
        for (const std::string& name : readme_names(b)) {
            bound.insert(name);
            // The play test's keys and the editor's are told where those are.
            const std::string& where =
                b.where == Where::PlayTest || b.where == Where::Editor ? readme : keys;
            EXPECT_NE(where.find("`" + name + "`"), std::string::npos) << name;
        }
    // Every key the paragraph names in backquotes (a character, or a key's
    // name such as `Escape`) is one the table binds.
    const std::regex ticked(R"(`([^`]+)`)");
    const std::regex key_like(R"(^(.|[A-Z][a-z]+|F[0-9]+)$)");
    for (std::sregex_iterator t(keys.begin(), keys.end(), ticked), end; t != end; ++t) {
        const std::string name = (*t)[1];
        if (std::regex_match(name, key_like)) {
            EXPECT_TRUE(bound.contains(name)) << name << " is named but bound to nothing";
        }
    }
}

TEST(KeyTable, EachHelpPageNamesEveryKeyOfItsPlace) {
    // Play's help page and the editor's, each against the keys of its place.
    const struct {
        std::string_view table;
        std::string_view page;
        Where where;
    } pages[] = {{"meta", "meta help", Where::Play}, {"edit", "edit help", Where::Editor}};
    // Keys are named by the keyboard's labels, which the video subsystem reads.
    const System system = make_system();
    for (const auto& page : pages) {
        Lingua lingua("en", std::string(VELTHORN_SOURCE_DIR) + "/game");
        ASSERT_TRUE(lingua.load({page.table}));
        std::string help;
        for (int line = 1; line < 100; ++line) {
            char id[32];
            std::snprintf(id, sizeof id, "%.*s %02d", static_cast<int>(page.page.size()),
                          page.page.data(), line);
            help += with_key_labels(lingua.get_or_echo(id)) + "\n";
        }
        for (const Binding& b : key_table::table()) {
            if (b.where != page.where)
                continue;
            for (const std::string& name : readme_names(b))
                EXPECT_TRUE(names(help, name)) << name << " is not on the page " << page.page;
        }
    }
}
