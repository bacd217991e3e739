// The still of `velthorn-maze render` is the game's own frame: a shipped
// maze drawn by the still and by a whole pass of the game's frame loop
// gives the same bytes, and a maze the game refuses is still drawn, its
// faulty cells framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>

#include "app/still_frame.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/mastermind.h"
#include "master/meta/meta.h"
#include "persist/state.h"
#include "sys/config.h"
#include "sys/options.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

#include "temp_folder.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kGame = VELTHORN_SOURCE_DIR "/game";

struct GameFrame {
    std::vector<uint8_t> pixels;
    // Per pixel: inside a splitter's cell, whose shimmer is random noise in
    // every frame, so no two frames agree there.
    std::vector<uint8_t> shimmer;
};

// One pass of the frame loop on maze `slot` of the shipped game, at its
// start, on a `width` x `height` frame with the clock where the still's is.
GameFrame game_frame(int32_t slot, int32_t width, int32_t height) {
    Config config = Config::load(kGame).value();
    config.window_mode = WindowMode::Windowed;
    config.mute = true;
    config.width = width;
    config.height = height;
    sys::time::System clock = sys::time::System::init();
    clock.pin(0);
    sys::System system = sys::System::init_with(config, clock, {kGame, kGame}).value();
    const Fontset fontset = Fontset::load_fonts(system.font_context_rclone(), kGame,
                                                text_scale_for(Options{}.text_scale, height))
                                .value();
    const Cosmos cosmos = Cosmos::new_load(kGame);
    Lingua lingua(system.lang(), kGame);
    State state;
    state.i_mazeslot = slot;
    Ether ether = Ether::new_(system.width(), system.height(), kGame, state).value();
    Ether::reset_player(ether, state);
    BareSession bare;
    Context ctx{system, fontset, lingua, cosmos, state, ether, bare.session};
    Mastermind mastermind(std::make_unique<MMeta>());
    mastermind.add_common();
    EXPECT_TRUE(mastermind.start(ctx));
    EXPECT_TRUE(mastermind.run(ctx));
    GameFrame frame{system.video().framebuffer().pixels,
                    std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
    const Layout& l = ether.layout;
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c) {
            if (ether.cell(r, c).kind != CellKind::Splitter)
                continue;
            const int32_t x0 = (width >> 1) + l.origin_x + static_cast<int32_t>(c) * l.cell_size;
            const int32_t y0 = (height >> 1) + l.origin_y + static_cast<int32_t>(r) * l.cell_size;
            for (int32_t y = std::max(0, y0); y < std::min(height, y0 + l.cell_size); ++y)
                for (int32_t x = std::max(0, x0); x < std::min(width, x0 + l.cell_size); ++x)
                    frame.shimmer[static_cast<size_t>(y) * width + x] = 1;
        }
    EXPECT_TRUE(mastermind.finish(ctx));
    EXPECT_TRUE(system.shut());
    return frame;
}

TEST(StillFrame, IsTheGamesOwnFrameOfTheMazesStart) {
    // Maze 3 has no splitter; maze 13 has, and is compared outside them.
    for (const auto& [slot, width, height] : {std::tuple{3, 1280, 720}, std::tuple{13, 800, 600}}) {
        SCOPED_TRACE(slot);
        const std::string dir =
            "mazes/" + std::string(slot < 10 ? "000" : "00") + std::to_string(slot);
        const Res<still::Picture> still = still::render({kGame, dir, width, height, {}});
        ASSERT_TRUE(still) << still.error();
        EXPECT_EQ(still->width, width);
        EXPECT_EQ(still->height, height);
        const GameFrame game = game_frame(slot, width, height);
        ASSERT_EQ(still->bgrx.size(), game.pixels.size());
        size_t differ = 0, compared = 0;
        for (size_t i = 0; i < game.pixels.size(); ++i) {
            if (game.shimmer[i / 4])
                continue;
            ++compared;
            differ += game.pixels[i] != still->bgrx[i];
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(compared, game.pixels.size() / 2);
    }
}

TEST(StillFrame, DrawsARefusedMazeAndFramesItsFaultyCells) {
    TempFolder folder("still");
    const fs::path maze = folder.path() / "0000";
    fs::create_directories(maze);
    spit(maze / "title", "Broken");
    spit(maze / "music", "none");
    spit(maze / "ambient", "none");
    spit(maze / "objects.map", "P.x\n..E\n"); // 'x' is no object
    spit(maze / "sprites_floors.map", "000\n000\n");
    // No object sprites map at all.
    const Res<still::Picture> plain = still::render({kGame, maze.string(), 320, 200, {}});
    ASSERT_TRUE(plain) << plain.error();
    const Res<still::Picture> marked = still::render({kGame, maze.string(), 320, 200, {{1, 3}}});
    ASSERT_TRUE(marked) << marked.error();
    // Cells of 88 pixels, the maze's left edge at x 28 and its top at y 14:
    // cell (1, 3) spans x 204 to 291; only the marked picture has an
    // opaque red frame (red 254 after the blend) there.
    const auto red_at = [](const still::Picture& p, int32_t x, int32_t y) {
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
        return p.bgrx[at] == 0 && p.bgrx[at + 1] == 0 && p.bgrx[at + 2] >= 0xFE;
    };
    size_t red = 0, red_before = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            red += red_at(*marked, x, y);
            red_before += red_at(*plain, x, y);
        }
    EXPECT_EQ(red_before, 0u);
    EXPECT_GT(red, 0u);
    EXPECT_TRUE(red_at(*marked, 205, 50));
    EXPECT_FALSE(red_at(*marked, 116, 50)); // cell (1, 2) is not framed
}

} // namespace
