#include "master/hud_session.h"

#include <algorithm>
#include <cstdio>

#include "base/number_format.h"
#include "base/saturate.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/key_table.h"
#include "master/key_text.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/moves.h"
#include "world/par.h"
#include "world/play_test.h"
#include "world/session.h"

using key_table::Action;
using key_table::take;
using sys::video::FrameView;
using sys::video::Image;

namespace {

// The offer stands on a dark box in the middle of the frame, over the maze;
// a note over the title strip hides the title whole.
constexpr uint8_t kOfferBox = 208;
constexpr uint8_t kNoteBox = 255;
constexpr int32_t kOfferMargin = 8;

} // namespace

int32_t edge_margin(const FrameView& frame) {
    return std::max(kOfferMargin, frame.height() / 100);
}

namespace {

const Image* picture(Context& ctx, HudSessionTexts& texts, const std::string& text) {
    const Res<const Image*> image =
        texts.pictures.get(ctx.fontset.get(FontSlot::MazeTitle), text, 0, kTitleText);
    return image ? *image : nullptr;
}

// "Moves 12" at the right edge within the margin, centred on the title's
// line; where the title reaches it, on the line above instead, so the two
// never meet (the title keeps its place).
void draw_count(Context& ctx, const FrameView& frame, HudSessionTexts& texts, uint64_t moves,
                int32_t title_right) {
    if (moves != texts.count_for) {
        texts.count_text.assign(ctx.lingua.get_or_echo("states moves"))
            .append(" ")
            .append(std::to_string(moves));
        texts.count_for = moves;
    }
    const Image* image = picture(ctx, texts, texts.count_text);
    if (image == nullptr)
        return;
    const int32_t w = frame.width(), h = frame.height();
    const int32_t margin = edge_margin(frame);
    const int32_t x = (w & ~int32_t{1}) - margin - image->width();
    int32_t y = trunc_sat_i32(h * kTitleHeightShare) - (image->height() >> 1);
    const bool meets = title_right > x - margin;
    if (meets)
        y -= image->height() + (margin >> 1);
    frame.text_image(*image, 0, 0, x, y);
    texts.count_box = {x, y, image->width(), image->height(), true};
    // A strip note ends before the counter only where they share the line.
    texts.count_left = meets ? w : x;
}

// `text` on a dark box (`box` its opacity) with a margin, centred across the
// frame and on the line `centre_y`: the offers in the middle, the warning a
// quarter down, the notes over the title strip. It ends before the column
// `right_end`, moved left as far as the frame's left edge if need be.
TextBox draw_boxed(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                   const std::string& text, int32_t centre_y, uint8_t box = kOfferBox,
                   int32_t right_end = INT32_MAX) {
    const Image* image = picture(ctx, texts, text);
    if (image == nullptr)
        return {};
    const int32_t boxed = image->width() + 2 * kOfferMargin;
    const int32_t x = std::max(
        edge_margin(frame),
        std::min((frame.width() >> 1) - (image->width() >> 1) - kOfferMargin, right_end - boxed));
    // The box ends on the frame's last row at the lowest.
    const int32_t box_h = image->height() + 2 * kOfferMargin;
    const int32_t y =
        std::min(centre_y - (image->height() >> 1) - kOfferMargin, frame.height() - box_h);
    frame.text_image(*image, box, kOfferMargin, x, y);
    return {x, y, boxed, box_h, true};
}

// "Enter: next maze 0004", centred on the frame; after the campaign's last
// maze with mazes left, "Enter: maze 0004, not yet done (3 left before the
// ending)".
void draw_offer(Context& ctx, const FrameView& frame, HudSessionTexts& texts, int32_t next,
                int32_t left) {
    if (next != texts.offer_for || left != texts.offer_left) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", static_cast<int>(next));
        if (left > 0)
            texts.offer_text = filled(ctx.lingua.get_or_echo("states next left"),
                                      {{"{n}", number}, {"{left}", std::to_string(left)}});
        else
            texts.offer_text.assign(ctx.lingua.get_or_echo("states next"))
                .append(" ")
                .append(number);
        texts.offer_for = next;
        texts.offer_left = left;
    }
    texts.offer_box = draw_boxed(ctx, frame, texts, texts.offer_text, frame.height() >> 1);
}

// "Cannot save: ..." a quarter down the frame, while the last periodic
// autosave or progress write failed.
void draw_save_warning(Context& ctx, const FrameView& frame, HudSessionTexts& texts) {
    if (texts.warning_text.empty())
        texts.warning_text.assign(ctx.lingua.get_or_echo("states save failed"));
    draw_boxed(ctx, frame, texts, texts.warning_text, frame.height() >> 2);
}

// A text in the middle of the frame.
void draw_centred(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                  std::string_view text) {
    texts.centred_text.assign(text);
    texts.offer_box = draw_boxed(ctx, frame, texts, texts.centred_text, frame.height() >> 1);
}

// A text over the title strip, centred on the title's line.
void draw_strip_note(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                     std::string_view text) {
    if (texts.note_text != text)
        texts.note_text.assign(text);
    // Clear of the move counter at the strip's right end.
    texts.note_box = draw_boxed(ctx, frame, texts, texts.note_text,
                                trunc_sat_i32(frame.height() * kTitleHeightShare), kNoteBox,
                                texts.count_left - kOfferMargin);
}

// 2000000 as "2 000 000": a long count reads at a glance.
std::string grouped(uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank before each group of three counted from the right.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.push_back(' ');
        text.push_back(digits[i]);
    }
    return text;
}

// A line of the hint: "Up: 96.30% reachable" from `id`'s pattern.
std::string line_text(const Lingua& lingua, std::string_view id, Move next, double reach,
                      size_t undos = 0) {
    const std::string key(lingua.get_or_echo("states key " + std::string(key_name(next))));
    return filled(
        lingua.get_or_echo(id),
        {{"{n}", std::to_string(undos)}, {"{key}", key}, {"{share}", format_share(reach)}});
}

// The hint, composed when it changes.
std::string_view cached_hint_text(Context& ctx, HudSessionTexts& texts, const Hint& hint,
                                  int32_t bound) {
    if (texts.hint_for != hint) {
        texts.hint_for = hint;
        texts.hint_text = hint_text(ctx.lingua, hint, bound);
    }
    return texts.hint_text;
}

// `texts.faults_text` (why a maze cannot load, under a line that says what
// that means) in the monospaced font, wrapped to the frame's width, in the
// middle of the frame.
void draw_faults(Context& ctx, const FrameView& frame, HudSessionTexts& texts) {
    const int32_t wrap = std::max(64, frame.width() - 4 * kOfferMargin);
    const Res<const Image*> image =
        texts.pictures.get(ctx.fontset.get(FontSlot::System), texts.faults_text, wrap, kTitleText);
    if (!image)
        return;
    const int32_t x = (frame.width() >> 1) - ((*image)->width() >> 1) - kOfferMargin;
    const int32_t y = std::max(0, (frame.height() >> 1) - ((*image)->height() >> 1) - kOfferMargin);
    frame.text_image(**image, kOfferBox, kOfferMargin, x, y);
}

// Why a play test's maze cannot load, one finding a line.
void draw_test_faults(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                      const PlayTest& test) {
    if (texts.faults_text.empty()) {
        texts.faults_text.assign(ctx.lingua.get_or_echo("states test faults"));
        for (const std::string& fault : test.faults)
            texts.faults_text.append("\n").append(fault);
    }
    draw_faults(ctx, frame, texts);
}

// What the checker finds in a play test's maze that plays, under a line that
// says so and how to hide it, in the monospaced font at the top left, below
// the bar and its labels.
void draw_test_findings(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                        const PlayTest& test, int32_t top) {
    // The first few, so that the box keeps to the frame's upper part.
    constexpr size_t kShown = 8;
    if (texts.findings_text.empty()) {
        texts.findings_text.assign(ctx.lingua.get_or_echo("states test findings"));
        for (size_t i = 0; i < std::min(kShown, test.findings.size()); ++i)
            texts.findings_text.append("\n").append(test.findings[i]);
        if (test.findings.size() > kShown)
            texts.findings_text.append("\n… +").append(
                std::to_string(test.findings.size() - kShown));
    }
    const int32_t wrap = std::max(64, frame.width() * 2 / 3);
    const Res<const Image*> image = texts.pictures.get(ctx.fontset.get(FontSlot::System),
                                                       texts.findings_text, wrap, kTitleText);
    // Under the bar's share labels, which stand just below the bar.
    const int32_t labels = ctx.fontset.get(FontSlot::StatesDistribution).height();
    if (image)
        frame.text_image(**image, kOfferBox, kOfferMargin, kOfferMargin,
                         top + labels + 2 * kOfferMargin);
}

// Why the next maze cannot load, instead of its offer.
void draw_next_fault(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                     const Session::Offer& offer) {
    if (texts.faults_text.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", static_cast<int>(offer.next_maze.value_or(0)));
        texts.faults_text = filled(ctx.lingua.get_or_echo("states next fault"), {{"{n}", number}});
        texts.faults_text.append("\n").append(offer.fault);
    }
    draw_faults(ctx, frame, texts);
}

} // namespace

// The hint in the player's language, composed when the hint changes:
// "Hint: Up: 96.30% reachable", "Hint: 2 undos, then Left: 99.99% reachable",
// or both when the line on from here reaches less than going back.
std::string hint_text(const Lingua& lingua, const Hint& hint, int32_t bound) {
    std::string line;
    switch (hint.kind) {
    case HintKind::NoPar:
        return std::string(lingua.get_or_echo("states hint none"));
    case HintKind::Next:
        line = line_text(lingua, "states hint next", hint.next, hint.reach);
        break;
    case HintKind::Undos:
        line = line_text(lingua, hint.undos == 1 ? "states hint undo" : "states hint undos",
                         hint.next, hint.reach, hint.undos);
        break;
    case HintKind::Restart:
        line = line_text(lingua, "states hint restart", hint.next, hint.reach);
        break;
    case HintKind::AtEnd:
        return std::string(lingua.get_or_echo("states hint end"));
    case HintKind::AtBest:
        return filled(lingua.get_or_echo("states hint best"), {{"{n}", std::to_string(bound)}});
    case HintKind::GaveUp:
        return filled(lingua.get_or_echo("states hint gave up"), {{"{n}", grouped(kHintBudget)}});
    case HintKind::TooLarge:
        return std::string(lingua.get_or_echo("states hint large"));
    }
    if (hint.ahead)
        return filled(
            lingua.get_or_echo("states hint both"),
            {{"{ahead}", line_text(lingua, "states hint next", *hint.ahead, hint.ahead_reach)},
             {"{back}", line}});
    return filled(lingua.get_or_echo("states hint"), {{"{hint}", line}});
}

std::string meeting_text(const Lingua& lingua, Meetings met) {
    static constexpr const char* kIds[] = {"states meet exit", "states meet chasm",
                                           "states meet splitter"};
    std::string text;
    for (size_t i = 0; i < std::size(kMetKinds); ++i) {
        if ((met & meeting_bit(kMetKinds[i])) == 0)
            continue;
        if (!text.empty())
            text += "   ";
        text += lingua.get_or_echo(kIds[i]);
    }
    return text;
}

std::string solved_text(const Lingua& lingua, bool in_par_moves, double free, uint64_t moves) {
    if (in_par_moves)
        return filled(lingua.get_or_echo("states solved par moves"),
                      {{"{n}", std::to_string(moves)}, {"{share}", format_share(free)}});
    return filled(lingua.get_or_echo("states solved"), {{"{share}", format_share(free)}});
}

void draw_solved_glow(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                      int32_t bar_height, int32_t free_w) {
    const i128 now = ctx.system.now();
    if (ctx.session.solved.count != texts.solved_seen) {
        texts.solved_seen = ctx.session.solved.count;
        texts.solved_at = now;
        texts.glowing = true;
    }
    if (!texts.glowing)
        return;
    const i128 age = now - texts.solved_at;
    if (age >= kSolvedGlowMicros || age < 0) {
        texts.glowing = false;
        return;
    }
    // Opacity falls with the square of the time left: a flash, then a soft fade.
    const auto left = static_cast<int64_t>(kSolvedGlowMicros - age);
    const auto span = static_cast<int64_t>(kSolvedGlowMicros);
    const auto alpha = static_cast<uint32_t>(200 * left / span * left / span);
    const int32_t w = frame.width();
    if (free_w <= 0 || alpha == 0)
        return;
    frame.rect(w - free_w, 0, w - 1, bar_height, 0xffffff00U | alpha);
}

std::string_view strip_note(Context& ctx, HudSessionTexts& texts) {
    const Session& session = ctx.session;
    if (session.bare || (session.test != nullptr && !session.test->faults.empty()))
        return {};
    if (session.demo.active)
        return ctx.lingua.get_or_echo("states demo");
    if (session.hints.hint) {
        const Par* par = session::par_of(session, ctx.state);
        return cached_hint_text(ctx, texts, *session.hints.hint, par ? par->bound : 0);
    }
    if ((session.hints.search || session.hints.pending) && texts.thinking)
        return ctx.lingua.get_or_echo("states hint thinking");
    // A play test's maze read again without the position from before: why,
    // until the first move.
    if (session.test != nullptr && !session.test->restarted.empty() &&
        session.progress.moves(ctx.state.i_mazeslot) == 0) {
        if (texts.restart_text.empty())
            texts.restart_text = filled(ctx.lingua.get_or_echo(session.test->restarted),
                                        {{"{size}", std::to_string(ctx.ether.rows) + " x " +
                                                        std::to_string(ctx.ether.cols)},
                                         {"{was}", std::to_string(session.test->was.first) + " x " +
                                                       std::to_string(session.test->was.second)}});
        return texts.restart_text;
    }
    // Started from the maze editor: the way back, until the first move.
    if (session.test != nullptr && session.test->from_editor &&
        session.progress.moves(ctx.state.i_mazeslot) == 0)
        return ctx.lingua.get_or_echo("states test editor");
    if (session.solved.showing) {
        // Said at once, until the next move.
        if (texts.solved_text_for != session.solved.count) {
            texts.solved_text_for = session.solved.count;
            texts.solved_text =
                solved_text(ctx.lingua, session.solved.in_par_moves, ctx.state.free_prob,
                            session.progress.moves(ctx.state.i_mazeslot));
        }
        return texts.solved_text;
    }
    if (session::first_start(session)) {
        // A newcomer is told the keys until the first move.
        if (texts.first_text.empty())
            texts.first_text = with_key_labels(ctx.lingua.get_or_echo("states first keys"));
        return texts.first_text;
    }
    if (const Meetings met = session::meeting_note(session, ctx.state); met != 0) {
        if (texts.meeting_for != met) {
            texts.meeting_text = meeting_text(ctx.lingua, met);
            texts.meeting_for = met;
        }
        return texts.meeting_text;
    }
    return {};
}

void draw_session(Context& ctx, const FrameView& frame, HudSessionTexts& texts,
                  std::string_view note, int32_t title_right, int32_t below_bar) {
    texts.count_box.shown = texts.note_box.shown = texts.offer_box.shown = false;
    const Session& session = ctx.session;
    if (ctx.ether.save_failed || session.progress.failing())
        draw_save_warning(ctx, frame, texts);
    if (session.bare)
        return;
    if (session.test != nullptr && !session.test->faults.empty()) {
        draw_test_faults(ctx, frame, texts, *session.test);
        return;
    }
    draw_count(ctx, frame, texts, session.progress.moves(ctx.state.i_mazeslot), title_right);
    if (session.test != nullptr && !session.test->findings.empty() &&
        !session.test->findings_hidden)
        draw_test_findings(ctx, frame, texts, *session.test, below_bar);
    if (!note.empty())
        draw_strip_note(ctx, frame, texts, note);
    if (session.demo.active)
        return;
    if (session.offer.all_lost)
        draw_centred(ctx, frame, texts, ctx.lingua.get_or_echo("states all lost"));
    else if (session.offer.way_on && session.offer.ending)
        draw_centred(ctx, frame, texts, ctx.lingua.get_or_echo("states ending"));
    else if (session.offer.way_on && !session.offer.fault.empty())
        draw_next_fault(ctx, frame, texts, session.offer);
    else if (session.offer.way_on && session.offer.finish_this)
        draw_centred(ctx, frame, texts, ctx.lingua.get_or_echo("states ending this"));
    else if (session.offer.way_on && session.offer.next_maze)
        draw_offer(ctx, frame, texts, *session.offer.next_maze, session.offer.left);
}

void take_session_keys(Context& ctx, HudSessionTexts& texts) {
    // The offer goes away when the menu opens: the first frame back from it
    // still sees the pause the menu set.
    Session& session = ctx.session;
    if (session.bare)
        return;
    if (ctx.ether.paused)
        session.offer.way_on = false;
    const bool enter = take(ctx.system.input(), Action::WayOn);
    session::way_on_key(session, enter, ctx.state, ctx.ether);
    // After `Enter` left play (another maze, the menu) the state may name a
    // maze this episode does not show: no hint or line for it.
    if (ctx.ether.moving || session.demo.active || ctx.ether.reload || ctx.ether.meta)
        return;
    texts.thinking = session::hint_frame(session, ctx.ether, ctx.state, ctx.system.now());
    // `H` names the par line's next move, or the way back onto it; `B` shows
    // the line played from the start. Neither changes the state.
    if (take(ctx.system.input(), Action::Hint))
        session::take_hint(session, ctx.ether, ctx.state, ctx.system.now());
    if (take(ctx.system.input(), Action::ShowLine))
        session::ask_demo(session, ctx.state);
}
