#include "world/hint.h"

#include <bit>
#include <cstring>

#include "persist/state.h"
#include "world/ether.h"
#include "world/history.h"
#include "world/par.h"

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

Hint find_hint(const std::vector<LinePoint>& line, const Par* par, const State& state,
               const History& history) {
    if (par == nullptr || line.empty())
        return {};
    const auto on_line = [&](const std::vector<double>& mass, double dead, double free) {
        for (size_t k = line.size(); k-- > 0;)
            if (same_point(line[k], mass, dead, free))
                return static_cast<std::ptrdiff_t>(k);
        return std::ptrdiff_t{-1};
    };
    const std::ptrdiff_t k = on_line(state.player_distrib.mass, state.dead_prob, state.free_prob);
    if (k >= 0) {
        if (static_cast<size_t>(k) + 1 == line.size())
            return {HintKind::AtEnd};
        return {HintKind::Next, par->line[static_cast<size_t>(k)]};
    }
    const std::optional<size_t> undos =
        history.undos_until([&](const std::vector<double>& mass, double dead, double free) {
            return on_line(mass, dead, free) >= 0;
        });
    if (undos)
        return {HintKind::Undos, Move::Up, *undos};
    return {HintKind::Restart};
}
