#include "solve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "reach.h"

namespace {

// Gains below this are ties.
constexpr double kTie = 1e-12;

// Distributions are recognised by their masses rounded to multiples of 2^-40
// (about 1e-12): two lines that reach the same distribution by a different
// order of additions differ in the last bits, and would otherwise both be
// searched on. The masses kept and stepped on are the exact ones.
constexpr double kQuantum = 1099511627776.0; // 2^40

constexpr uint32_t kNoParent = std::numeric_limits<uint32_t>::max();

// How a kept distribution was reached: by `move` from node `parent`.
struct Node {
    uint32_t parent = kNoParent;
    Move move = Move::Up;
};

// A distribution waiting to be expanded; its nonzero masses lie in the
// level's arena.
struct Open {
    uint32_t node = 0;
    size_t first = 0;
    size_t count = 0;
    double free = 0.0;
    double dead = 0.0;
    double reach = 0.0; // the mass that can still go free in the moves left
};

// The distributions one move further than the last level.
struct Level {
    std::vector<Open> open;
    std::vector<uint32_t> index;
    std::vector<double> mass;
};

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

class Search {
  public:
    Search(Ether& ether, const SolveLimits& limits)
        : m_ether(ether), m_limits(limits), m_moves_to_free(moves_to_free(ether)) {
        Ether::reset_player(ether, m_base);
        m_work = m_base;
    }

    Solution run() {
        Level level;
        m_nodes.push_back(Node{});
        offer_start(level);
        Solution solution;
        while (solution.depth < m_limits.moves && !level.open.empty()) {
            Level next;
            const size_t left = m_limits.moves - solution.depth - 1;
            for (const Open& open : level.open) {
                if (!expand(level, open, next, left)) {
                    solution.complete = false;
                    return finish(solution);
                }
            }
            ++solution.depth;
            level = std::move(next);
        }
        // An empty level means nothing left could still improve: every
        // sequence up to the bound is accounted for.
        solution.depth = m_limits.moves;
        return finish(solution);
    }

  private:
    Solution finish(Solution solution) const {
        solution.free = m_best_free;
        solution.dead = m_best_dead;
        solution.states = m_nodes.size();
        for (uint32_t node = m_best_node; m_nodes[node].parent != kNoParent;
             node = m_nodes[node].parent)
            solution.moves.push_back(m_nodes[node].move);
        std::reverse(solution.moves.begin(), solution.moves.end());
        return solution;
    }

    void offer_start(Level& level) {
        m_work = m_base;
        const Open open = store(level, 0, m_limits.moves);
        m_seen.emplace(key(level, open), m_work.free_prob);
        level.open.push_back(open);
    }

    // Fills `m_base` with `open`'s distribution and tries every move from it.
    // False when the state budget is spent.
    bool expand(const Level& level, const Open& open, Level& next, size_t left) {
        if (open.free + open.reach <= m_best_free + kTie)
            return true; // the best was raised since: this one cannot beat it
        std::vector<double>& mass = m_base.player_distrib.mass;
        std::fill(mass.begin(), mass.end(), 0.0);
        for (size_t i = 0; i < open.count; ++i)
            mass[level.index[open.first + i]] = level.mass[open.first + i];
        m_base.free_prob = open.free;
        m_base.dead_prob = open.dead;
        for (Move move : kMoves) {
            m_work.player_distrib.mass = m_base.player_distrib.mass;
            m_work.free_prob = m_base.free_prob;
            m_work.dead_prob = m_base.dead_prob;
            apply(m_ether, move, m_work, m_next);
            if (!offer(open.node, move, next, left))
                return false;
        }
        return true;
    }

    // Keeps `m_work`, reached by `move` from `parent` with `left` moves
    // still to go, unless an equal distribution with as much free mass is
    // known. False when the state budget is spent.
    bool offer(uint32_t parent, Move move, Level& next, size_t left) {
        if (m_nodes.size() >= m_limits.states)
            return false;
        const Open open = store(next, 0, left);
        const auto drop = [&] {
            next.index.resize(open.first);
            next.mass.resize(open.first);
        };
        const auto [seen, fresh] = m_seen.try_emplace(key(next, open), open.free);
        if (!fresh) {
            if (open.free <= seen->second + kTie) {
                drop();
                return true;
            }
            seen->second = open.free;
        }
        const auto node = static_cast<uint32_t>(m_nodes.size());
        m_nodes.push_back(Node{parent, move});
        if (open.free > m_best_free + kTie) {
            m_best_free = open.free;
            m_best_dead = open.dead;
            m_best_node = node;
        }
        if (open.free + open.reach <= m_best_free + kTie) {
            drop(); // nothing left to win in the moves left
            return true;
        }
        Open kept = open;
        kept.node = node;
        next.open.push_back(kept);
        return true;
    }

    // Appends the nonzero masses of `m_work` to the level's arena.
    Open store(Level& level, uint32_t node, size_t left) const {
        Open open{.node = node,
                  .first = level.index.size(),
                  .free = m_work.free_prob,
                  .dead = m_work.dead_prob};
        const std::vector<double>& mass = m_work.player_distrib.mass;
        for (size_t i = 0; i < mass.size(); ++i) {
            if (mass[i] == 0.0)
                continue;
            level.index.push_back(static_cast<uint32_t>(i));
            level.mass.push_back(mass[i]);
            if (m_moves_to_free[i] <= left)
                open.reach += mass[i];
        }
        open.count = level.index.size() - open.first;
        return open;
    }

    static uint64_t key(const Level& level, const Open& open) {
        uint64_t hash = 0;
        for (size_t i = open.first; i < open.first + open.count; ++i) {
            const long long quantum = std::llround(level.mass[i] * kQuantum);
            if (quantum == 0)
                continue;
            hash = mix(hash ^ level.index[i]);
            hash = mix(hash ^ static_cast<uint64_t>(quantum));
        }
        return hash;
    }

    Ether& m_ether;
    SolveLimits m_limits;
    State m_base;   // the distribution being expanded
    State m_work;   // the same after one move
    Distrib m_next; // the dynamics' working space
    std::vector<uint32_t> m_moves_to_free;
    std::vector<Node> m_nodes;
    std::unordered_map<uint64_t, double> m_seen; // distribution key to the most free mass met
    double m_best_free = 0.0;
    double m_best_dead = 0.0;
    uint32_t m_best_node = 0;
};

} // namespace

Solution solve(Ether& ether, const SolveLimits& limits) {
    assert(ether.rows * ether.cols * 4 <= std::numeric_limits<uint32_t>::max() &&
           "a distribution's entries are indexed in 32 bits");
    // Nodes are numbered in 32 bits.
    SolveLimits bounded = limits;
    bounded.states = std::min<size_t>(limits.states, kNoParent);
    return Search(ether, bounded).run();
}
