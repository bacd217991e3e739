// One frame of the meta screen's menu at 1920 x 1080 with a 16-point
// monospaced font, on SDL's dummy drivers. The frame rate is the
// items_per_second column; the target is at least 300.
//
//   MetaMenuFrame: the master's whole frame, the present included (the clock
//     is moved past the frame period each time, so every frame is drawn and
//     presented).
//   MetaMenuGrid: the meta screen's own work: clear the grid, fill in the
//     menu, blacken the framebuffer and draw the rows.
//   MetaMenuGridUncached: the same on a new grid each frame, so every row
//     with text is rendered afresh, for comparison.
//
// The argument is the facade's `parallel` setting (0 or 1). Rates are taken
// over wall-clock time, since with `parallel` the work pool's threads do part
// of the frame; on a loaded machine compare the CPU column as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/meta/meta.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace fs = std::filesystem;

namespace {

// The monospaced DejaVu font the repository ships with the game.
const fs::path kMono = fs::path(VELTHORN_SOURCE_DIR) / "game/_/fonts/DejaVuSansMono.ttf";

const char* kMetaJson = R"({
  "meta menu resume": "Resume",
  "meta menu restart": "Restart maze",
  "meta menu mazes": "Choose maze",
  "meta menu help": "Help",
  "meta menu credits": "Credits",
  "meta menu about": "About",
  "meta menu quit": "Quit"
})";

void write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch data folder with the font, its description, the "meta" table and
// a few mazes; the facade reading from it, the fonts and the episode's records.
class Setup {
    // The scratch folder, first so that it is set before anything reads it.
    fs::path m_dir =
        fs::temp_directory_path() / ("velthorn-bench-meta-" + std::to_string(::getpid()));

  public:
    explicit Setup(bool parallel) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "_" / "fonts");
        fs::copy_file(kMono, m_dir / "_" / "fonts" / "mono.ttf");
        std::string fonts = "{";
        for (const char* role :
             {"system", "meta", "maze_title", "states_distribution", "player_distribution"})
            fonts += std::string(fonts.size() > 1 ? ", " : "") + "\"" + role +
                     "\": {\"file\": \"mono.ttf\", \"size\": 16}";
        write(m_dir / "_/fonts/fonts.json", fonts + "}");
        write(m_dir / "_/lingua/en/meta.json", kMetaJson);
        for (const char* maze : {"0000", "0001", "0002"})
            write(m_dir / "mazes" / maze / "title", "A maze");

        Config config;
        config.window_mode = WindowMode::Windowed;
        config.width = 1920;
        config.height = 1080;
        config.frame_rate = 60;
        config.parallel = parallel;
        config.mute = true;
        config.lang = "en";
        sys::time::System clock = sys::time::System::init();
        clock.pin(0);
        Res<System> made =
            System::init_with(std::move(config), clock, {m_dir.string(), m_dir.string()});
        if (!made)
            fail("cannot start the facade: " + made.error());
        system.emplace(std::move(*made));
        Res<Fontset> fonts_loaded =
            Fontset::load_fonts(system->font_context_rclone(), m_dir.string());
        if (!fonts_loaded)
            fail("cannot load fonts: " + fonts_loaded.error());
        fontset.emplace(std::move(*fonts_loaded));
        state.playtime = i128{3725} * 1'000'000;
    }
    ~Setup() {
        fontset.reset();
        system.reset();
        fs::remove_all(m_dir);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    Context ctx() { return Context{*system, *fontset, lingua, cosmos, state, ether, bare.session}; }
    const sys::video::Font& meta_font() const { return fontset->get(FontSlot::Meta); }

    // A record as the master's start builds it, on the real framebuffer.
    Res<meta::MetaRecord> record() {
        meta::MetaRecord rec;
        rec.terminal = TRY(meta::Terminal::build(*system, meta_font()));
        rec.menu_width = meta::menu_width(lingua);
        return rec;
    }

    std::optional<System> system;
    std::optional<Fontset> fontset;
    Lingua lingua{"en", m_dir.string()};
    Cosmos cosmos;
    State state;
    Ether ether;
    BareSession bare;

  private:
    [[noreturn]] static void fail(const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::abort();
    }
};

void BM_MetaMenuFrame(benchmark::State& bench) {
    Setup setup(bench.range(0) != 0);
    MMeta master;
    Context ctx = setup.ctx();
    if (Res<void> started = master.start(ctx); !started) {
        bench.SkipWithError(started.error().c_str());
        return;
    }
    setup.ether.meta = true;
    for (auto _ : bench) {
        // Past the period: this frame's sync presents and unlocks the next.
        setup.system->time().advance(20'000);
        if (Res<void> ran = master.run(ctx); !ran) {
            bench.SkipWithError(ran.error().c_str());
            return;
        }
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_MetaMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetaMenuGrid(benchmark::State& bench) {
    Setup setup(bench.range(0) != 0);
    if (Res<void> loaded = setup.lingua.load({"meta"}); !loaded) {
        bench.SkipWithError(loaded.error().c_str());
        return;
    }
    Res<meta::MetaRecord> rec = setup.record();
    if (!rec) {
        bench.SkipWithError(rec.error().c_str());
        return;
    }
    const meta::ScreenIo io{setup.lingua, setup.state, setup.ether, setup.system->input(),
                            setup.bare.session};
    for (auto _ : bench) {
        rec->terminal.clear();
        meta::show_screen(*rec, io);
        rec->terminal.render(*setup.system, setup.meta_font());
    }
    benchmark::DoNotOptimize(setup.system->video().framebuffer().pixels.data());
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_MetaMenuGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetaMenuGridUncached(benchmark::State& bench) {
    Setup setup(bench.range(0) != 0);
    if (Res<void> loaded = setup.lingua.load({"meta"}); !loaded) {
        bench.SkipWithError(loaded.error().c_str());
        return;
    }
    Res<meta::MetaRecord> rec = setup.record();
    if (!rec) {
        bench.SkipWithError(rec.error().c_str());
        return;
    }
    const meta::ScreenIo io{setup.lingua, setup.state, setup.ether, setup.system->input(),
                            setup.bare.session};
    for (auto _ : bench) {
        Res<meta::Terminal> fresh = meta::Terminal::build(*setup.system, setup.meta_font());
        rec->terminal = std::move(*fresh);
        meta::show_screen(*rec, io);
        rec->terminal.render(*setup.system, setup.meta_font());
    }
    benchmark::DoNotOptimize(setup.system->video().framebuffer().pixels.data());
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_MetaMenuGridUncached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
