// The shipped help page, in every shipped language, on the grid of the
// shipped frame size: every line is on the page (none falls below the last
// row, where the page cuts lines off), the keys of undo, redo and the next
// maze among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/fontset.h"
#include "content/lingua.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "stage_fixture.h"

TEST(HelpPage, EveryLineFitsOnTheShippedGridInEveryLanguage) {
    // The frame size of the shipped settings.
    Res<std::unique_ptr<stage::Bench>> bench = stage::Bench::make({.width = 1280, .height = 720});
    ASSERT_TRUE(bench) << bench.error();
    struct Case {
        const char* lang;
        std::vector<std::string> keys; // as the page names them
    };
    const Case cases[] = {
        {"en", {"Backspace, U, Z", "Y  redo", "H  a hint", "B  the best line", "Enter  next maze"}},
        {"de",
         {"Rücktaste, U, Z", "Y  wiederholen", "H  ein Tipp", "B  der beste Weg",
          "Enter  nächstes Labyrinth"}},
        {"es",
         {"Retroceso, U, Z", "Y  rehacer", "H  una pista", "B  ver la mejor línea",
          "Intro  siguiente laberinto"}},
        {"fr",
         {"Retour arrière, U, Z", "Y  refaire", "H  un indice", "B  démo de la meilleure ligne",
          "Entrée  labyrinthe suivant"}},
        {"it",
         {"Backspace, U, Z", "Y  ripeti", "H  un suggerimento", "B  guarda la linea migliore",
          "Invio  labirinto successivo"}},
        {"pl",
         {"Backspace, U, Z", "Y  ponów", "H  podpowiedź", "B  pokaz najlepszej drogi",
          "Enter  następny labirynt"}},
        {"ru",
         {"Backspace, U, Z", "Y  повторить", "H  подсказка", "B  показ лучшего пути",
          "Enter  следующий лабиринт"}},
        {"pt_BR",
         {"Backspace, U, Z", "Y  refazer", "H  uma dica", "B  ver a melhor linha",
          "Enter  próximo labirinto"}},
    };
    // Every shipped language has its case.
    EXPECT_EQ(Lingua::languages((stage::source_dir() / "game").string()).size(), std::size(cases));
    for (const Case& c : cases) {
        const char* lang = c.lang;
        SCOPED_TRACE(lang);
        Lingua lingua(lang, (stage::source_dir() / "game").string());
        ASSERT_TRUE(lingua.load({"meta"}));
        Res<meta::Terminal> term =
            meta::Terminal::build((*bench)->system(), (*bench)->ctx().fontset.get(FontSlot::Meta));
        ASSERT_TRUE(term) << term.error();
        meta::MetaRecord rec;
        rec.terminal = std::move(*term);
        rec.screen = meta::Screen::Help;
        meta::page_screen(rec, {lingua, (*bench)->state, (*bench)->ether,
                                (*bench)->system().input(), (*bench)->bare.session});

        // Line n stands in row n + 1; the last one must be within the grid.
        int32_t lines = 0;
        char id[32];
        for (;; ++lines) {
            std::snprintf(id, sizeof id, "meta help %02d", lines + 1);
            if (!lingua.get(id))
                break;
        }
        ASSERT_LT(lines + 1, rec.terminal.rows) << lines << " lines";
        const std::string last = rec.terminal.row_text(lines + 1);
        std::snprintf(id, sizeof id, "meta help %02d", lines);
        EXPECT_EQ(last.substr(0, lingua.get(id)->size()), *lingua.get(id));
        std::string page;
        for (int32_t row = 0; row < rec.terminal.rows; ++row)
            page += rec.terminal.row_text(row) + "\n";
        for (const std::string& key : c.keys)
            EXPECT_NE(page.find(key), std::string::npos) << key;
    }
}
