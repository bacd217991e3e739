#include "world/hint.h"

#include <bit>
#include <cstring>
#include <optional>

#include "base/number_format.h"
#include "world/par.h"
#include "world/solve.h"

std::vector<LinePoint> line_points(Ether ether, const Par& par) {
    State state;
    Ether::reset_player(ether, state);
    std::vector<LinePoint> points;
    points.reserve(par.line.size() + 1);
    points.push_back({state.player_distrib.mass, state.dead_prob, state.free_prob});
    Distrib next;
    for (Move move : par.line) {
        apply(ether, move, state, next);
        points.push_back({state.player_distrib.mass, state.dead_prob, state.free_prob});
    }
    return points;
}

bool same_point(const LinePoint& point, const std::vector<double>& mass, double dead, double free) {
    return std::bit_cast<uint64_t>(point.dead) == std::bit_cast<uint64_t>(dead) &&
           std::bit_cast<uint64_t>(point.free) == std::bit_cast<uint64_t>(free) &&
           point.mass.size() == mass.size() &&
           std::memcmp(point.mass.data(), mass.data(), mass.size() * sizeof(double)) == 0;
}

namespace {

// The best line found from one position: its first move (none when no move
// beats the position) and the share it reaches.
struct Line {
    std::optional<Move> next;
    double reach = 0.0;
};

class Work {
  public:
    Work(Ether ether, const Par& par, const HintQuestion& question, size_t budget,
         const std::atomic<bool>* stop)
        : m_ether(std::move(ether)), m_par(par), m_question(question), m_budget(budget),
          m_stop(stop) {}

    Hint run() {
        const size_t entries = m_question.now.player_distrib.mass.size();
        const size_t bound = static_cast<size_t>(m_par.bound);
        if (entries > kHintBytes / sizeof(double) / (bound + 1))
            return {HintKind::TooLarge};
        m_line = line_points(m_ether, m_par);
        m_par_figure = share_hundredths(m_par.free);
        const State& now = m_question.now;

        // On from here first: a line that reads as the par is the hint.
        const std::optional<Line> ahead = best_from(now, m_question.moves, now.free_prob);
        if (!ahead)
            return {HintKind::GaveUp};
        if (ahead->next && share_hundredths(ahead->reach) >= m_par_figure)
            return {HintKind::Next, *ahead->next, 0, ahead->reach};
        if (!ahead->next && share_hundredths(now.free_prob) >= m_par_figure)
            return {HintKind::AtEnd, Move::Up, 0, now.free_prob};

        if (!m_question.ahead_only) {
            if (std::optional<Hint> back = way_back(); back) {
                back->ahead = ahead->next;
                back->ahead_reach = ahead->next ? ahead->reach : 0.0;
                return *back;
            }
            if (m_gave_up)
                return {HintKind::GaveUp};
        }
        if (ahead->next)
            return {HintKind::Next, *ahead->next, 0, ahead->reach};
        return {HintKind::AtBest, Move::Up, 0, now.free_prob};
    }

  private:
    // The fewest undos after which a line reads as the par, or a restart
    // when the history does not reach back to the start (which always can).
    std::optional<Hint> way_back() {
        // Only lines that read as the par matter: a share below its lowest
        // figure is no answer, so the search prunes everything under it.
        const double below = (static_cast<double>(m_par_figure) - 0.5) / 10000.0 - 1e-9;
        const std::vector<State>& back = m_question.back;
        for (size_t k = 1; k <= back.size(); ++k) {
            const uint64_t used = m_question.moves >= k ? m_question.moves - k : 0;
            const std::optional<Line> line = best_from(back[k - 1], used, below);
            if (!line) {
                m_gave_up = true;
                return std::nullopt;
            }
            if (line->next && share_hundredths(line->reach) >= m_par_figure)
                return Hint{HintKind::Undos, *line->next, k, line->reach};
        }
        const bool start_in_history = back.size() >= m_question.moves;
        if (!start_in_history && !m_par.line.empty())
            return Hint{HintKind::Restart, m_par.line.front(), 0, m_par.free};
        return std::nullopt;
    }

    // The best line from `from`, reached with `used` moves, that frees more
    // than `beat`: from the par line when `from` lies on it with the line's
    // rest within the moves left, else by the search. Nothing when the
    // budget ran out (or the search was stopped).
    std::optional<Line> best_from(const State& from, uint64_t used, double beat) {
        const uint64_t bound = static_cast<uint64_t>(m_par.bound);
        const uint64_t left = used >= bound ? 0 : bound - used;
        // The par is the most any line within the bound frees from the
        // start; a point of its line with time to finish it can do no better.
        for (size_t j = m_line.size(); j-- > 0;) {
            if (!same_point(m_line[j], from.player_distrib.mass, from.dead_prob, from.free_prob))
                continue;
            if (m_line.size() - 1 - j > left)
                break;
            if (j + 1 == m_line.size() || !(m_par.free > beat))
                return Line{std::nullopt, from.free_prob};
            return Line{m_par.line[j], m_par.free};
        }
        if (left == 0)
            return Line{std::nullopt, from.free_prob};
        if (m_budget == 0)
            return std::nullopt;
        SolveLimits limits;
        limits.moves = static_cast<size_t>(left);
        limits.states = m_budget;
        limits.beat = beat;
        limits.enough = m_par_figure;
        limits.stop = m_stop;
        const Solution found = solve_from(m_ether, from, limits);
        m_budget -= std::min(m_budget, found.states);
        if (!found.complete)
            return std::nullopt;
        if (found.moves.empty())
            return Line{std::nullopt, from.free_prob};
        return Line{found.moves.front(), found.free};
    }

    Ether m_ether;
    const Par& m_par;
    const HintQuestion& m_question;
    size_t m_budget;
    const std::atomic<bool>* m_stop;
    std::vector<LinePoint> m_line;
    int64_t m_par_figure = 0;
    bool m_gave_up = false;
};

} // namespace

Hint work_out_hint(Ether ether, const Par* par, const HintQuestion& question, size_t budget,
                   const std::atomic<bool>* stop) {
    if (par == nullptr)
        return {};
    return Work(std::move(ether), *par, question, budget, stop).run();
}
