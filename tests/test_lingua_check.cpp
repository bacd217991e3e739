// The translators' check (velthorn-lingua) on a small game of two languages,
// the second with one fault of each kind it looks for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_folder.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool through the shell with both output streams sent to one file inside the game
// folder, then reads it back. Messages therefore land in `out` whichever stream they came from,
// and `err` is never filled. The redirection truncates the file, so a later run on the same folder
// does not see the lines of an earlier one.
ToolRun check(const fs::path& game) {
    const fs::path out = game / ".out";
    const std::string command = quoted(VELTHORN_LINGUA_TOOL) + " check " + quoted(game.string()) +
                                " >" + quoted(out.string()) + " 2>&1";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // std::system gives a wait status, not an exit code, so it has to be unpacked. A tool killed
    // by a signal gives -1, which matches neither the 0 nor the 1 expected below.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    return run;
}

// Three runs share one folder, and each builds on the files the one before left there, so their
// order matters.
TEST(LinguaCheck, FindsAMissingTextALostPlaceholderALineTooWideAndAGlyphTheFontLacks) {
    TempFolder game{"lingua-check"};
    // fs::copy creates only the last folder of its target, so `_` has to exist first.
    fs::create_directories(game / "_");
    fs::copy(fs::path(VELTHORN_SOURCE_DIR) / "game/_/fonts", game / "_/fonts");
    game.write("_/lingua/en/meta.json", R"j({"meta menu quit": "Quit",
        "meta help 01": "Up, {key W}  step", "meta help 02": "Backspace, {undo}  undo"})j");
    game.write("_/lingua/en/states.json", R"j({"states moves": "Moves",
        "states next left": "Enter: maze {n} ({left} left)"})j");
    // The same texts, right.
    game.write("_/lingua/fr/meta.json", R"j({"meta menu quit": "Quitter",
        "meta help 01": "Retour, {undo}  annuler", "meta help 02": "Haut, {key W}  avancer",
        "meta help 03": "À vous !"})j");
    game.write("_/lingua/fr/states.json", R"j({"states moves": "Coups",
        "states next left": "Entrée : {n} (encore {left})"})j");
    game.write("_/lingua/en/edit.json", R"j({"edit keys": "F1 help  F5 play",
        "edit note unsaved": "Not written yet: Escape again quits without it, Ctrl+S writes"})j");
    game.write("_/lingua/fr/edit.json", R"j({"edit keys": "F1 aide  F5 jouer",
        "edit note unsaved": "Pas encore écrit : Échap encore quitte sans l'écrire, Ctrl+S l'écrit"})j");
    // The French help page swaps its two lines and adds a third, yet must pass: its placeholders
    // are compared over the whole page, not line by line.
    const ToolRun clean = check(game.path());
    EXPECT_EQ(clean.status, 0) << clean.out;

    // Then one fault of each kind.
    const std::string wide(200, 'W');
    game.write("_/lingua/fr/meta.json", R"j({"meta help 01": "Retour, {undo}  annuler",
        "meta help 02": ")j" + wide + R"j(", "meta help 04": "Haut  avancer",
        "meta menu extra": "Plus"})j");
    game.write("_/lingua/fr/states.json", R"j({"states moves": "Coups 漢",
        "states next left": "Entrée : {n} (encore)"})j");
    // The editor's panel is narrower than the menu's grid; a note has two lines.
    game.write("_/lingua/fr/edit.json",
               R"j({"edit keys": "F1 aide  F5 jouer  Ctrl+S écrire  Échap quitter",
        "edit note unsaved": "Pas encore écrit : Échap encore quitte sans l'écrire, Ctrl+S l'écrit"})j");
    const ToolRun faulty = check(game.path());
    EXPECT_EQ(faulty.status, 1);
    // Columns are characters, not bytes: 7 + 8 + 13 + 13 for the four key hints and 3 gaps of 2
    // make 47, though É and é take two bytes each.
    for (const std::string want : {
             "fr/meta.json: meta menu quit: missing",
             "fr/meta.json: meta menu extra: not in English",
             "fr/meta.json: meta help: the page's placeholders differ",
             "fr/meta.json: meta help: its lines are not numbered 01 to 3",
             "fr/meta.json: meta help 02: 200 columns, more than the",
             "fr/states.json: states next left: placeholders differ",
             "fr/states.json: states moves: the font has no '漢'",
             "fr/edit.json: edit keys: 47 columns, more than the 41 of the editor's panel",
         })
        EXPECT_NE(faulty.out.find(want), std::string::npos) << want << "\n" << faulty.out;
    EXPECT_EQ(faulty.out.find("en/"), std::string::npos) << "English is the measure, and right";

    // An id given twice: the game would show one of them, unchecked.
    game.write("_/lingua/fr/states.json", R"j({"states moves": "Coups", "states moves": "Tours",
        "states next left": "Entrée : {n} (encore {left})"})j");
    // The other French files keep their faults, so status 1 is due anyway; the message is what
    // shows the repeated id was noticed.
    const ToolRun twice = check(game.path());
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.out.find("'states moves' is given twice"), std::string::npos) << twice.out;
}

} // namespace
