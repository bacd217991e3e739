// The maze editor's frames while a designer edits, and the search beside
// them: on each shipped maze (or the folders given), at 1280 x 720 on SDL's
// dummy drivers, every pass an edit (a cell painted and painted back), then
// idle passes. Prints each pass's time at the worst and the 99th percentile,
// the time the check and the search take to report after the last edit, and
// the same search run alone in this process as the baseline: the survey
// works on a thread of its own, so it may cost the search a little but must
// never lengthen a frame.
// Usage: bench_edit_frame [MAZE_DIR...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/edit/editor.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/maze_file.h"
#include "world/solve.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kGame = std::string(VELTHORN_SOURCE_DIR) + "/game";
constexpr int kEditPasses = 300;
constexpr int kIdlePasses = 300;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Times {
    double worst = 0.0;
    double p99 = 0.0;
    double median = 0.0;
};

Times summary(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
    };
    return {samples.back(), at(0.99), at(0.5)};
}

// The search alone, as `velthorn-maze solve` runs it within the same bound.
double solve_alone(const std::string& dir, size_t bound) {
    Res<Maze> maze = load_maze(dir);
    if (!maze)
        return -1.0;
    Ether ether = Ether::from_maze(std::move(*maze), 1280, 720);
    const Clock::time_point start = Clock::now();
    const SolveLimits limits{.moves = bound, .states = kSurveyStates};
    static_cast<void>(solve(ether, limits));
    return millis(Clock::now() - start);
}

int bench_maze(sys::System& system, const Fontset& fontset, Lingua& lingua, const Cosmos& cosmos,
               const std::string& dir, const fs::path& scratch) {
    Res<MazeEdit> model = MazeEdit::open(dir);
    if (!model) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), model.error().c_str());
        return 1;
    }
    const size_t rows = model->maze().grid.rows, cols = model->maze().grid.cols;
    edit::Editor editor({(scratch / "maze").string(), (scratch / "check").string(),
                         (scratch / "play").string(), (scratch / "unsaved").string(), kGame},
                        std::move(*model), false, cosmos, {});
    const edit::EditorIo io{system, fontset, lingua, cosmos};
    if (Res<void> started = editor.start(io); !started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 1;
    }
    const auto pass = [&]() -> double {
        system.time().pin(system.now() + 16667);
        const Clock::time_point start = Clock::now();
        const Res<edit::Next> next = editor.pass(io);
        const double took = millis(Clock::now() - start);
        if (!next)
            std::fprintf(stderr, "pass: %s\n", next.error().c_str());
        return took;
    };
    pass();
    const Clock::time_point opened = Clock::now();
    editor.wait_for_best(600000);
    const double first_survey = millis(Clock::now() - opened);
    // Every pass an edit: the cursor walks the grid and paints each cell a
    // wall and back again, so the view is rebuilt and the survey asked anew.
    std::vector<double> edits;
    edits.reserve(kEditPasses);
    for (int i = 0; i < kEditPasses; ++i) {
        const size_t cell = static_cast<size_t>(i / 2) % (rows * cols);
        const CellKind kind = editor.model().at(cell / cols, cell % cols).kind;
        system.input().press(i % 2 == 0 ? Key::Num2 : Key::Num1);
        if (kind != CellKind::Start)
            system.input().press(Key::Space);
        system.input().press(Key::Right);
        edits.push_back(pass());
    }
    const Clock::time_point last_edit = Clock::now();
    editor.wait_for_best(600000);
    const double survey = millis(Clock::now() - last_edit);
    std::vector<double> idle;
    idle.reserve(kIdlePasses);
    for (int i = 0; i < kIdlePasses; ++i)
        idle.push_back(pass());
    const Times e = summary(edits), s = summary(idle);
    const int32_t bound = editor.report() ? editor.report()->bound : 30;
    std::printf("%-24s %2zux%-2zu  edit pass: median %6.2f p99 %6.2f worst %6.2f ms   idle pass: "
                "median %5.2f worst %5.2f ms   survey: first %7.1f ms, after the last edit "
                "%7.1f ms   search alone %7.1f ms\n",
                fs::path(dir).filename().c_str(), rows, cols, e.median, e.p99, e.worst, s.median,
                s.worst, first_survey, survey, solve_alone(dir, static_cast<size_t>(bound)));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> dirs(argv + 1, argv + argc);
    if (dirs.empty())
        for (const fs::directory_entry& entry : fs::directory_iterator(kGame + "/mazes"))
            dirs.push_back(entry.path().string());
    std::sort(dirs.begin(), dirs.end());
    Res<Config> config = Config::load(kGame);
    if (!config) {
        std::fprintf(stderr, "%s\n", config.error().c_str());
        return 1;
    }
    config->window_mode = WindowMode::Windowed;
    config->width = 1280;
    config->height = 720;
    config->mute = true;
    config->vsync = false;
    sys::time::System clock = sys::time::System::init();
    clock.pin(0);
    const fs::path scratch = fs::temp_directory_path() / "velthorn-bench-edit";
    Res<sys::System> system =
        sys::System::init_with(std::move(*config), clock, Folders{kGame, scratch.string()});
    if (!system) {
        std::fprintf(stderr, "%s\n", system.error().c_str());
        return 1;
    }
    Res<Fontset> fontset = Fontset::load_fonts(system->font_context_rclone(), kGame, 100);
    if (!fontset) {
        std::fprintf(stderr, "%s\n", fontset.error().c_str());
        return 1;
    }
    const Cosmos cosmos = Cosmos::new_load(kGame);
    Lingua lingua("en", kGame);
    static_cast<void>(lingua.load({"edit"}));
    int failed = 0;
    for (const std::string& dir : dirs)
        failed |= bench_maze(*system, *fontset, lingua, cosmos, dir, scratch);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    static_cast<void>(system->shut());
    return failed;
}
