// What play keeps for the player around the saved state, for one episode,
// by the job each part serves: the run's progress per maze with the move
// counter, the undo history, the offer of the next maze (or of the ending,
// or of an undo when all is lost), the exact hint, what play asks of the
// flow around it, and the demonstration of the par line. The movement stage, the
// heads-up display and the menu call in here. A session is always there; a
// bare one (`BareSession`: a still frame of a maze's start, a stage shown
// alone) leaves play exactly the game without these comforts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persist/progress.h"
#include "persist/state.h"
#include "world/catalogue.h"
#include "world/first_meeting.h"
#include "world/hint.h"
#include "world/hint_search.h"
#include "world/history.h"
#include "world/par.h"
#include "world/transition.h"

struct State;
struct Ether;
struct PlayTest;

struct Session {
    // `catalogue` is the run's maze catalogue, read once when the run began;
    // null when it could not be read (then no next maze is offered).
    Session(Progress& progress, const MazeTitles* catalogue)
        : progress(progress), catalogue(catalogue) {}

    // The run's: the best per maze with the move counter, the catalogue
    // and the pars (null when none were read).
    Progress& progress;
    const MazeTitles* catalogue;
    const ParTable* pars = nullptr;
    // Where each acting kind of cell is first met (null: nowhere told).
    const MeetingTable* meetings = nullptr;
    // The data folder the mazes are read from: a maze is tried there before
    // play goes to it. Empty where nothing is tried (tests without mazes).
    std::string data;

    // The undo of the attempt: lent by the run for the episode (a restart
    // or another maze starts it afresh).
    History history;

    // The offer of the way on, shown by the heads-up display.
    struct Offer {
        // `next_maze` is offered; set when a move leaves (almost) nothing
        // in the maze, or on `Enter`.
        bool way_on = false;
        std::optional<int32_t> next_maze;
        bool next_known = false; // `next_maze` was looked up
        // This is the campaign's last maze (the highest numbered).
        bool last = false;
        // The campaign's last maze and every maze done: the offer is the
        // ending page instead.
        bool ending = false;
        // On the last maze with mazes not yet done: how many (this one
        // included), `next_maze` the first of the others; when this one is
        // the only one left, `finish_this` says that it opens the ending.
        int32_t left = 0;
        bool finish_this = false;
        std::optional<int32_t> tried; // the maze `fault` was found for

        // All of the mass is dead and none free: the offer is an undo first.
        bool all_lost = false;
        // Why the next maze cannot load: shown instead of the offer, and
        // `Enter` leaves the player where they are.
        std::string fault;
    };
    Offer offer;

    // The hint: worked out off the frame, then shown in the title strip
    // until the next move or undo (which also stop a search under way).
    struct Hints {
        std::optional<Hint> hint;
        std::unique_ptr<HintSearch> search; // while one runs
        // Searches asked to stop, kept until their threads have ended, so
        // that no frame waits for one; at most `kHintsStopping` of them,
        // past which a new hint waits (`pending`) for one to end.
        std::vector<std::unique_ptr<HintSearch>> stopping;
        bool pending = false;
        i128 asked_at = 0; // when the hint being worked out was asked for
    };
    Hints hints;

    // The moment a move reaches the par's share: the title strip says so
    // (with a word of its own when it took no more moves than the par)
    // until the next move; the effects stage and the display play its sound
    // and animation once for each `count`.
    struct Solved {
        bool before = false; // the state before the move read the par's figure
        bool showing = false;
        bool in_par_moves = false;
        uint32_t count = 0;
    };
    Solved solved;

    // What play or the menu asked of the flow around them (`session::ask`).
    Transition transition;

    // The demonstration of the par line: it plays from the maze's start on
    // the player's state while the player's own state waits in `stash`, and
    // comes back whole when the line has played (or the menu opens, or the
    // episode ends). The autosave and the progress never see it.
    struct Demo {
        bool pending = false; // starts at the next idle frame
        bool active = false;
        bool ends_episode = false; // shown from the chooser for another maze
        State stash;               // the player's own state meanwhile
        std::vector<Move> moves;
        size_t next = 0;  // the next move to play
        i128 last_at = 0; // when the last move began
    };
    Demo demo;
    // The designer's play test of a maze folder from anywhere; null in the
    // player's own game.
    PlayTest* test = nullptr;
    // True for a session around no player's game: it keeps nothing (no
    // undo history, no move counter, no best), draws nothing (the move
    // counter, the notes, the offers) and takes none of its keys (`Enter`,
    // `H`, `B`, the undo and redo).
    bool bare = false;
};

// A bare session, with a progress of its own that is never written and no
// catalogue: for a frame drawn without the player's game.
struct BareSession {
    Progress progress = Progress::in_memory();
    Session session{progress, nullptr};
    BareSession() { session.bare = true; }
    BareSession(const BareSession&) = delete;
    BareSession& operator=(const BareSession&) = delete;
};

namespace session {

// Less than this share of the whole mass left in the maze: it is done.
inline constexpr double kDoneShare = 1e-4;
// The demonstration's pace: a move every half second (a step's animation
// takes a fifth of that), and the line's end stays a second and a half.
inline constexpr i128 kDemoGapMicros = 500000;
inline constexpr i128 kDemoHoldMicros = 1500000;
// A hint still being worked out after this long says that it is.
inline constexpr i128 kThinkingMicros = 300000;
// The most stopped hint searches left to end on their own threads.
inline constexpr size_t kHintsStopping = 2;

// True when less than 0.01 % of the mass is still in the maze, the rest dead
// or free. A maze with no mass at all is never done.
bool done(const State& state);
// True until the player's first move anywhere: no maze in the progress has a
// move, a best or its par.
bool first_start(const Session& session);
// The kinds of cell first met on the maze being played, while its note
// shows: during its first `kMeetingMoves` moves (an undo counts back).
Meetings meeting_note(const Session& session, const State& state);

// The idle frame's history keys, taken by the movement stage: `undo` takes
// the last move back, else `redo` plays it again. True when one of them did
// something (the frame's move is that).
bool history_keys(Session& session, State& state, bool undo, bool redo);

// A step or turn begins: the state before it goes into the history and the
// move counter goes up.
void move_started(Session& session, const State& state);
// A step or turn has ended: the progress takes the result and starts its
// write in the background; a maze that is done offers the next one.
void move_ended(Session& session, const State& state);

// `Enter` during play: offers the next maze, or goes to it when offered
// already (the next episode starts it; nothing is lost, the progress is
// kept).
// In a maze not done the second `Enter` asks first (the menu's confirmation
// dialog); after the campaign's last maze it opens the ending page.
// `enter` tells whether the key was pressed this frame.
void way_on_key(Session& session, bool enter, State& state, Ether& ether);
// Asks `transition` of the flow: the menu opens for one that opens it, the
// episode ends for one that ends it.
void ask(Session& session, Ether& ether, Transition transition);
// Nothing when `maze` loads (or nothing is tried), else why not.
[[nodiscard]] Res<void> can_go(const Session& session, int32_t maze);
// Goes to the offered next maze: the next episode starts it. A maze that
// cannot load is not gone to: its fault is kept in the offer.
void go_next(Session& session, State& state, Ether& ether);
// Offers the maze after the one being played; after the campaign's last
// maze (the highest numbered) the ending once every maze is done, else the
// first maze not yet done and how many are left. No offer when the maze
// catalogue cannot be read.
void offer_way_on(Session& session, const State& state);
// A maze is done once some of its mass was set free.
bool maze_done(const Progress& progress, int32_t maze);

// The par of the maze being played, or null.
const Par* par_of(const Session& session, const State& state);
// True when the bar reads the par's figure or better for the maze played.
bool at_par(const Session& session, const State& state);
// `H`: starts working out the hint for the state as it stands, at `now`,
// from the moves made and the undo history (as much of it as the hint's
// memory holds). A maze without a par has no hint, at once. A search under
// way goes on.
void take_hint(Session& session, const Ether& ether, const State& state, i128 now);
// Each frame: keeps the hint once its search has ended, and starts one that
// waited for a stopped search to end. True while a search runs (or waits)
// and was asked for `kThinkingMicros` or longer ago.
bool hint_frame(Session& session, const Ether& ether, const State& state, i128 now);
// Drops the hint and stops its search.
void drop_hint(Session& session);

// Starts the demonstration of the par line on the next idle frame; false
// when the maze has no par.
bool ask_demo(Session& session, const State& state);
// The idle frame of a demonstration: starts it when pending (the player's
// state goes into the stash and the player onto the start), then plays the
// line's next move when its time has come, as `play` does for a key: a turn
// at once, a step by setting `ether.step` for the movement stage to run. When
// the line has played, ends it. True while a demonstration runs.
bool demo_frame(Session& session, Ether& ether, State& state, i128 now,
                const std::function<void(Move)>& play);
// Ends a demonstration that runs: the player's own state comes back (or,
// for another maze's, the episode ends). Nothing when none runs.
void end_demo(Session& session, State& state, Ether& ether);
// The player's own state `own` back after a demonstration shown on `shown`:
// the play time went on, and the view settings changed meanwhile stay.
State back_to_own(State own, const State& shown);
// The rule every save keeps: a demonstration is never saved.
// True while what plays is a demonstration of a par line, not the player's
// game: on this maze (the player's state waits in the stash) or on another
// in an episode of its own (it waits with the run). The periodic save waits
// then, and such an episode's end saves nothing.
bool demonstrating(const Session& session);
// The state the autosave must hold: the player's own, also during a
// demonstration on this maze.
const State& saved_state(const Session& session, const State& state);

} // namespace session
