#include "app/still_frame.h"

#include <SDL_stdinc.h>

#include <algorithm>
#include <cstdlib>

#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/hud.h"
#include "master/render_maze.h"
#include "master/render_player.h"
#include "persist/state.h"
#include "sys/config.h"
#include "sys/options.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/maze_file.h"
#include "world/session.h"

namespace still {

namespace {

// A faulty cell is framed in opaque red (blue in the top byte, opacity in
// the low one), three pixels wide, or less in tiny cells.
constexpr uint32_t kMarkColour = 0x0000FFFF;

void mark_cells(sys::System& system, const Ether& ether, const Request& request) {
    const Layout& l = ether.layout;
    const int32_t side = l.cell_size;
    const int32_t line = std::max(1, std::min(3, side / 8));
    for (const auto& [row, col] : request.marks) {
        if (row == 0 || col == 0 || row > ether.rows || col > ether.cols)
            continue;
        const int32_t x = l.origin_x + static_cast<int32_t>(col - 1) * side;
        const int32_t y = l.origin_y + static_cast<int32_t>(row - 1) * side;
        // Four bars round the cell; a refused rectangle (off the frame) is skipped.
        static_cast<void>(system.draw_rect(x, y, x + side, y + line, kMarkColour));
        static_cast<void>(system.draw_rect(x, y + side - line, x + side, y + side, kMarkColour));
        static_cast<void>(system.draw_rect(x, y, x + line, y + side, kMarkColour));
        static_cast<void>(system.draw_rect(x + side - line, y, x + side, y + side, kMarkColour));
    }
}

} // namespace

Res<Picture> render(const Request& request) {
    // Headless whatever the environment says: a still needs no display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Config config = TRY_CTX(Config::load(request.game), "cannot load config");
    config.window_mode = WindowMode::Windowed;
    config.mute = true;
    config.width = request.width;
    config.height = request.height;
    sys::time::System clock = sys::time::System::init();
    clock.pin(0); // the exits' pulse as it stands when the maze starts
    const Folders folders{request.game, request.game};
    sys::System system = TRY_CTX(sys::System::init_with(std::move(config), clock, folders),
                                 "cannot start the frame");
    const int32_t scale = text_scale_for(Options{}.text_scale, system.height());
    Fontset fontset =
        TRY_CTX(Fontset::load_fonts(system.font_context_rclone(), request.game, scale),
                "cannot load fonts");
    const Cosmos cosmos = Cosmos::new_load(request.game);
    Lingua lingua(system.lang(), request.game);
    const std::string dir = request.maze_dir.starts_with('/')
                                ? request.maze_dir
                                : in_folder(request.game, request.maze_dir);
    Ether ether = Ether::from_maze(read_maze_leniently(dir), system.width(), system.height());
    State state;
    Ether::reset_player(ether, state);
    // A maze's start as the game draws it, without the player's game around it.
    BareSession bare;
    Context ctx{system, fontset, lingua, cosmos, state, ether, bare.session};
    // The drawing stages of a play frame, in the frame's order.
    MRenderMaze maze;
    MRenderPlayer player;
    MHUD hud;
    for (Master* stage :
         {static_cast<Master*>(&maze), static_cast<Master*>(&player), static_cast<Master*>(&hud)}) {
        TRY_VOID_CTX(stage->start(ctx), "cannot start the " + std::string(stage->id()) + " stage");
        TRY_VOID_CTX(stage->run(ctx), "cannot draw the " + std::string(stage->id()) + " stage");
    }
    mark_cells(system, ether, request);
    const sys::video::Framebuffer& fb = system.video().framebuffer();
    Picture picture{fb.width, fb.height, fb.pixels};
    // The picture is taken: what the stages and the facade say as they end
    // cannot change it.
    for (Master* stage :
         {static_cast<Master*>(&hud), static_cast<Master*>(&player), static_cast<Master*>(&maze)})
        static_cast<void>(stage->finish(ctx));
    static_cast<void>(system.shut());
    return picture;
}

} // namespace still
