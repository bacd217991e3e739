// Fuzzes the maze loader and the dynamics on whatever it loads: the input
// becomes the six files of a maze directory (each possibly missing) and a
// frame size; a maze that loads is then reset, its masses possibly scaled to
// any finite size, and stepped a few times. The state it ends in must save
// and read back: play never makes a mass infinite.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "persist/state.h"
#include "persist/state_json.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/maze_file.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "title", "music", "ambient", "objects.map", "sprites_floors.map", "sprites_objects.map"};

fs::path g_temp_dir;

void remove_temp_dir() {
    std::error_code ignored;
    fs::remove_all(g_temp_dir, ignored);
}

// The mazes are written into a private data folder, removed when the fuzzer
// exits.
void make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "velthorn-fuzz-maze-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_temp_dir = pattern;
    std::atexit(remove_temp_dir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = (make_temp_dir(), true);
    (void)made;
    FuzzedDataProvider input(data, size);

    State state;
    state.i_mazeslot = input.ConsumeIntegralInRange<int32_t>(-2, 2);
    const int32_t width = input.ConsumeIntegral<int32_t>();
    const int32_t height = input.ConsumeIntegral<int32_t>();
    const fs::path dir = g_temp_dir / maze_dir(state.i_mazeslot);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : kFiles) {
        // Long enough for a map to pass the row bound with line breaks.
        const std::string content = input.ConsumeRandomLengthString(16 * 1024);
        if (input.ConsumeBool())
            std::ofstream(dir / name, std::ios::binary) << content;
    }

    Res<Ether> ether = Ether::new_(width, height, g_temp_dir.string(), state);
    if (!ether)
        return 0;
    Ether::reset_player(*ether, state);
    if (input.ConsumeBool()) {
        const double scale = input.ConsumeFloatingPoint<double>();
        for (double& mass : state.player_distrib.mass)
            mass *= scale; // each mass is 0 or 1: the product is finite
        state.free_prob = input.ConsumeFloatingPoint<double>();
        state.dead_prob = input.ConsumeFloatingPoint<double>();
    }
    Distrib next;
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            dynamics::turn_left(state.player_distrib);
            break;
        case 1:
            dynamics::turn_right(state.player_distrib);
            break;
        default:
            dynamics::step_now(*ether, input.ConsumeBool() ? 1 : -1, state, next);
            break;
        }
    }
    Res<std::string> saved = state_to_json(state);
    if (!saved || !state_from_json(*saved))
        abort();
    return 0;
}
