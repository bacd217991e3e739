// The masters of play in their fixed order, and the maze play loop that
// drives them for one episode.
#include "master/ambient.h"
#include "master/hud.h"
#include "master/mastermind.h"
#include "master/meta/meta.h"
#include "master/movement.h"
#include "master/render_maze.h"
#include "master/render_player.h"
#include "master/sync.h"
#include "master/telemetry.h"

void Mastermind::add_common() {
    add(std::make_unique<MAmbient>());
    add(std::make_unique<MMovement>());
    add(std::make_unique<MRenderMaze>());
    add(std::make_unique<MRenderPlayer>());
    add(std::make_unique<MHUD>());
    add(std::make_unique<MTelemetry>());
    add(std::make_unique<MSync>());
}

namespace play::maze {

Res<void> play(Context& ctx) {
    Mastermind mastermind(std::make_unique<MMeta>());
    mastermind.add_common();
    return play_with(ctx, mastermind);
}

} // namespace play::maze
