// What the heads-up display adds for the session: the move counter at the
// right end of the title strip, the line that offers the next maze, and a
// line while the periodic saves fail. All in the title's font and colour;
// none moves anything else on the display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/int128.h"
#include "sys/video/frame_view.h"
#include "sys/video/text_cache.h"
#include "world/first_meeting.h"
#include "world/hint.h"

struct Context;
class Lingua;

// The maze title strip, which the heads-up display draws and the session's
// texts share: the text colour (red in the low byte) and the strip's
// vertical centre, as a fraction of the frame height.
inline constexpr uint32_t kTitleText = 0xe0e0;
inline constexpr double kTitleHeightShare = 0.975;

// Where a text was drawn in the last frame, with its box: the layout's
// record, which keeps the texts apart and which tests read.
struct TextBox {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool shown = false;

    bool overlaps(const TextBox& other) const {
        return shown && other.shown && x < other.x + other.w && other.x < x + w &&
               y < other.y + other.h && other.y < y + h;
    }
};

struct HudSessionTexts {
    // The counter's, the offer's, the warning's, the strip note's, the
    // centred line's, and a play test's faults' and findings' pictures,
    // rendered when their text changes.
    sys::video::TextCache pictures{7};
    // The texts last drawn, rebuilt only when the count or the offer changes,
    // so a frame that changes nothing allocates nothing.
    std::string count_text;
    uint64_t count_for = UINT64_MAX;
    int32_t count_left = INT32_MAX; // where the counter begins, as last drawn
    std::string offer_text;
    int32_t offer_for = -1;
    int32_t offer_left = 0;
    std::string warning_text;
    std::string centred_text;
    std::string note_text;
    std::string hint_text;
    std::optional<Hint> hint_for;
    // A hint has been worked out long enough to say so.
    bool thinking = false;
    // The keys told on the first start, composed once.
    std::string first_text;
    std::string restart_text; // why a play test's reading kept no position
    // What the kinds first met on this maze do, composed when they change.
    std::string meeting_text;
    Meetings meeting_for = 0;
    // Why a maze cannot load (the play test's, or the next maze's), composed
    // once an episode.
    std::string faults_text;
    std::string findings_text; // what the checker finds in a play test's maze
    // The session's solved moment: the last one seen, when it came, and its
    // words, composed once per moment.
    uint32_t solved_seen = 0;
    i128 solved_at = 0;
    bool glowing = false;
    std::string solved_text;
    uint32_t solved_text_for = UINT32_MAX;
    // The counter's, the strip note's and the centred offer's boxes as last drawn.
    TextBox count_box, note_box, offer_box;
};

// How long the freed share glows after the par is reached.
inline constexpr i128 kSolvedGlowMicros = 900000;

// The hint in the language of `lingua`: "Hint: Up: 96.30% reachable",
// "Hint: 2 undos, then Left: 99.99% reachable", or both lines when the one on
// from here reaches less than going back; `bound` is the par's.
std::string hint_text(const Lingua& lingua, const Hint& hint, int32_t bound);

// What the kinds of cell in `met` do, one sentence each, in the language of
// `lingua`, as the title strip tells them on the maze where they are first met.
std::string meeting_text(const Lingua& lingua, Meetings met);

// The solved moment's words: "Solved: par reached (99.99% free)", or with
// its own word when it took no more moves than the par.
std::string solved_text(const Lingua& lingua, bool in_par_moves, double free, uint64_t moves);

// While a solved moment is fresh, the bar's freed share (its rightmost
// `free_w` columns, rows 0 to `bar_height`) glows white and fades within
// `kSolvedGlowMicros`; drawn over the bar, never in input's way.
void draw_solved_glow(Context& ctx, const sys::video::FrameView& frame, HudSessionTexts& texts,
                      int32_t bar_height, int32_t free_w);

// The margin our texts keep from the frame's edges: a hundredth of its
// height, and never less than 8 pixels.
int32_t edge_margin(const sys::video::FrameView& frame);

// The note the title strip shows this frame instead of the title, or none:
// the demonstration's, the hint, the solved moment, the keys on a first
// start, what the cells first met do. Composed when it changes.
std::string_view strip_note(Context& ctx, HudSessionTexts& texts);

// Draws the counter and, when offered, the next maze's line into `frame`
// (nothing of either for a bare session), a line while saving fails, and
// what keeps a play test's maze from loading or what the checker finds in it.
// `note` takes the title's place (see `strip_note`); `title_right` is the
// column after the title as drawn, which the counter keeps clear of;
// `below_bar` the first row under the bar.
void draw_session(Context& ctx, const sys::video::FrameView& frame, HudSessionTexts& texts,
                  std::string_view note, int32_t title_right, int32_t below_bar = 0);
// `Enter` during play: offers the next maze, or goes to the one offered;
// `H` asks for the hint, `B` for the par line. Also takes a hint whose
// search has ended, and notes in `texts` whether one is still thinking.
void take_session_keys(Context& ctx, HudSessionTexts& texts);
