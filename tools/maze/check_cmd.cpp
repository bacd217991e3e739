// `velthorn-maze check`: every finding of the mazes named (or of every maze
// of the working directory's "mazes"), as compiler lines or as one JSON
// object, and the summary.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/file_bounds.h"
#include "base/files.h"
#include "check.h"
#include "cli.h"
#include "score.h"
#include "world/par.h"
#include "world/repeat.h"
#include "json/writer.h"

namespace {

// The mazes folder of a maze argument, written the way the argument was.
std::string shown_mazes_dir(const MazeRef& ref) {
    const size_t slash = ref.shown.rfind('/');
    if (slash == std::string::npos)
        return (ref.game / "mazes").string();
    return ref.shown.substr(0, slash);
}

std::string plural(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// What the designer reads beside the findings: a maze's score (from its
// "difficulty" file) and how often its par's line repeats one short pattern
// in a row; each absent where the file is.
struct Measures {
    std::string maze;
    std::optional<int64_t> score;
    std::optional<size_t> repeat;
};

Measures measures_of(const MazeRef& ref) {
    Measures m{ref.shown, std::nullopt, std::nullopt};
    const std::string dir = "mazes/" + ref.name;
    if (const Res<std::string> text = read_text(dir + "/difficulty", file_bounds::kPar); text)
        m.score = read_score(*text);
    if (const Res<Par> par = read_par(dir); par)
        m.repeat = longest_repeat(par->line).times;
    return m;
}

void print_json(const std::vector<Finding>& findings, const std::vector<Measures>& measures,
                size_t mazes, size_t errors, size_t warnings) {
    json::Writer w;
    w.begin_object();
    w.key("mazes");
    w.write_u64(mazes);
    w.key("errors");
    w.write_u64(errors);
    w.key("warnings");
    w.write_u64(warnings);
    w.key("findings");
    w.begin_array();
    for (const Finding& f : findings) {
        w.begin_object();
        w.key("file");
        w.write_string(visible(f.file)); // a folder's name may be any bytes
        w.key("line");
        w.write_u64(f.line);
        w.key("column");
        w.write_u64(f.column);
        w.key("severity");
        w.write_string(f.severity == Severity::Error ? "error" : "warning");
        w.key("message");
        w.write_string(f.message);
        w.end_object();
    }
    w.end_array();
    w.key("measures");
    w.begin_array();
    for (const Measures& m : measures) {
        w.begin_object();
        w.key("maze");
        w.write_string(visible(m.maze));
        w.key("score");
        if (m.score)
            w.write_i64(*m.score);
        else
            w.write_null();
        w.key("repeat");
        if (m.repeat)
            w.write_u64(*m.repeat);
        else
            w.write_null();
        w.end_object();
    }
    w.end_array();
    w.end_object();
    // Every text was made printable by `visible`; should the writer still
    // refuse one, its reason is the output.
    const Res<std::string> text = std::move(w).finish();
    std::printf("%s\n", text ? text->c_str() : text.error().c_str());
}

// What one game folder gives every maze of it: its pictures, its title
// font, and why its chooser cannot open (unless a maze's own finding tells).
struct Game {
    SpriteCounts sprites;
    TitleWidth width;
    std::optional<std::string> chooser;
    std::string mazes_dir;
    bool told = false;
};

} // namespace

int run_check(std::vector<std::string> args) {
    bool as_json = false;
    std::erase_if(args, [&](const std::string& arg) {
        const bool flag = arg == "--json";
        as_json |= flag;
        return flag;
    });
    for (const std::string& arg : args)
        if (arg.starts_with("--"))
            return usage_error("unknown option '" + arg + "'");
    std::vector<Finding> findings;
    std::vector<Measures> measures;
    if (args.empty()) {
        Res<std::vector<std::string>> all = all_maze_dirs();
        if (!all)
            findings.push_back({".", 0, 0, Severity::Error, all.error()});
        else
            args = std::move(*all);
    }
    // Every argument is resolved before the first change of directory.
    std::vector<Res<MazeRef>> refs;
    refs.reserve(args.size());
    for (const std::string& arg : args)
        refs.push_back(locate_maze(arg));
    const Res<sys::video::FontContextHandle> text_engine = sys::video::FontContext::init();
    std::map<std::filesystem::path, Game> games;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i]) {
            findings.push_back({args[i], 0, 0, Severity::Error, refs[i].error()});
            continue;
        }
        const MazeRef& ref = *refs[i];
        if (Res<void> entered = enter_game(ref.game); !entered) {
            findings.push_back({ref.shown, 0, 0, Severity::Error, entered.error()});
            continue;
        }
        if (!games.contains(ref.game))
            games.emplace(ref.game, Game{count_sprites(),
                                         text_engine ? title_width(*text_engine) : TitleWidth{},
                                         check_catalogue(), shown_mazes_dir(ref)});
        Game& game = games.at(ref.game);
        game.told |= game.chooser && catalogue_blames(*game.chooser, ref);
        for (Finding& finding : check_maze(ref, game.sprites, game.width))
            findings.push_back(std::move(finding));
        if (as_json && ref.slot)
            measures.push_back(measures_of(ref));
    }
    // A chooser that fails for a maze not checked here is a finding of its own.
    for (const auto& [path, game] : games)
        if (game.chooser && !game.told)
            findings.push_back({game.mazes_dir, 0, 0, Severity::Error, *game.chooser});
    const size_t errors =
        static_cast<size_t>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
            return f.severity == Severity::Error;
        }));
    const size_t warnings = findings.size() - errors;
    if (as_json) {
        print_json(findings, measures, refs.size(), errors, warnings);
    } else {
        for (const Finding& finding : findings)
            std::printf("%s\n", finding_line(finding).c_str());
        std::printf("%s checked, %s, %s\n", plural(refs.size(), "maze").c_str(),
                    plural(errors, "error").c_str(), plural(warnings, "warning").c_str());
    }
    return errors == 0 ? 0 : 1;
}
