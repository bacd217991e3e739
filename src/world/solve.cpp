#include "world/solve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "base/number_format.h"
#include "world/reach.h"

namespace {

// Gains below this are ties.
constexpr double kTie = 1e-12;

// Distributions are recognised by their masses rounded to multiples of 2^-40
// (about 1e-12): two lines that reach the same distribution by a different
// order of additions differ in the last bits, and would otherwise both be
// searched on. The masses kept and stepped on are the exact ones.
constexpr double kQuantum = 1099511627776.0; // 2^40

// The first guess keeps this many distributions per depth, fewer in a maze
// so large that they would not fit in about 128 MiB.
constexpr size_t kGuessWidth = 2000;
constexpr size_t kGuessDoubles = size_t{1} << 24;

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
    double reach = 0.0; // at most what it can still free in the moves left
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

// The key of the masses `mass[index[i]]` (or of a dense distribution).
template <class At> uint64_t key_of(size_t count, At at) {
    uint64_t hash = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto [index, mass] = at(i);
        // Rounded half away from zero; a cast is much cheaper than llround.
        const auto quantum = static_cast<int64_t>(mass * kQuantum + (mass < 0.0 ? -0.5 : 0.5));
        if (quantum == 0)
            continue;
        hash = mix(hash ^ index);
        hash = mix(hash ^ static_cast<uint64_t>(quantum));
    }
    return hash;
}

// Distribution keys and the most free mass met with each: open addressing
// with linear probing in one flat array, as the search meets millions of
// keys and a node per key would cost an allocation and a cache miss each.
// Keys are hashes already, so their low bits pick the slot; 0 marks an empty
// slot, and a key 0 is kept as 1.
class Seen {
  public:
    // The free mass kept for `key`, and whether `key` was new (then `free`
    // was kept for it).
    std::pair<double*, bool> try_emplace(uint64_t key, double free) {
        key = key == 0 ? 1 : key;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.key == key)
                return {&slot.free, false};
            if (slot.key == 0) {
                slot = {key, free};
                ++m_count;
                return {&slot.free, true};
            }
        }
    }

  private:
    struct Slot {
        uint64_t key = 0;
        double free = 0.0;
    };

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(old.size() * 2, 1 << 16), Slot{});
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.key == 0)
                continue;
            size_t i = slot.key & mask;
            while (m_slots[i].key != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// Per moves left and entry, the bound `kind` puts on what a unit standing
// there can still free.
std::vector<std::vector<double>> bounds_of(Ether& ether, Bound kind, size_t moves) {
    const MoveGraph graph = move_graph(ether);
    if (kind == Bound::Relaxed)
        return free_bounds(graph, moves);
    const std::vector<uint32_t> to_free = moves_to_free(graph);
    std::vector<std::vector<double>> bounds(moves + 1, std::vector<double>(graph.entries, 0.0));
    for (size_t k = 0; k <= moves; ++k)
        for (size_t x = 0; x < graph.entries; ++x)
            bounds[k][x] = to_free[x] <= k ? 1.0 : 0.0;
    return bounds;
}

class Search {
  public:
    Search(Ether& ether, State from, const SolveLimits& limits)
        : m_ether(ether), m_limits(limits), m_bounds(bounds_of(ether, limits.bound, limits.moves)),
          m_start(std::move(from)) {
        m_base = m_start;
        m_work = m_start;
        // No move at all keeps the start's free mass; a line must beat that
        // and the caller's mark.
        m_best_free = std::max(m_start.free_prob, limits.beat);
        m_best_dead = m_start.dead_prob;
    }

    Solution run() {
        if (m_limits.bound == Bound::Relaxed)
            m_guess = guess();
        Level level;
        m_nodes.push_back(Node{});
        offer_start(level);
        Solution solution;
        while (solution.depth < m_limits.moves && !level.open.empty()) {
            Level next;
            const size_t left = m_limits.moves - solution.depth - 1;
            for (const Open& open : level.open) {
                if (!expand(level, open, next, left)) {
                    solution.complete = m_enough;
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
        // The root is the start itself: no line beat it.
        solution.free = m_best_node == 0 ? m_start.free_prob : m_best_free;
        solution.dead = m_best_node == 0 ? m_start.dead_prob : m_best_dead;
        solution.states = m_nodes.size();
        for (uint32_t node = m_best_node; m_nodes[node].parent != kNoParent;
             node = m_nodes[node].parent)
            solution.moves.push_back(m_nodes[node].move);
        std::reverse(solution.moves.begin(), solution.moves.end());
        return solution;
    }

    // True when a distribution with `free` and `reach` cannot be on a
    // shortest line to the best: it cannot beat the best found so far, nor
    // reach the first guess (which some line does reach, so one that only
    // ties it is kept to find the shortest such line).
    bool hopeless(double free, double reach) const {
        return free + reach <= m_best_free + kTie || free + reach < m_guess - kTie;
    }

    void offer_start(Level& level) {
        m_work = m_start;
        const Look look = look_at(m_limits.moves);
        (void)m_seen.try_emplace(look.key, m_work.free_prob);
        level.open.push_back(store(level, 0, look.reach));
    }

    // Fills `m_base` with `open`'s distribution and tries every move from it.
    // False when the state limit is reached.
    bool expand(const Level& level, const Open& open, Level& next, size_t left) {
        if (hopeless(open.free, open.reach))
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
    // known. False when the state limit is reached.
    bool offer(uint32_t parent, Move move, Level& next, size_t left) {
        if (m_limits.states > 0 && m_nodes.size() >= m_limits.states)
            return false;
        if (m_limits.stop != nullptr && m_limits.stop->load(std::memory_order_relaxed))
            return false;
        const double free = m_work.free_prob;
        uint32_t node = kNoParent;
        const auto keep_node = [&] {
            if (node == kNoParent) {
                node = static_cast<uint32_t>(m_nodes.size());
                m_nodes.push_back(Node{parent, move});
            }
        };
        if (free > m_best_free + kTie) {
            keep_node();
            m_best_free = free;
            m_best_dead = m_work.dead_prob;
            m_best_node = node;
            if (m_limits.enough != std::numeric_limits<int64_t>::max() &&
                share_hundredths(free) >= m_limits.enough) {
                m_enough = true;
                return false;
            }
        }
        // A distribution that cannot win more is not kept, nor remembered:
        // an equal one met later has as few moves left, and no more hope.
        const Look look = look_at(left);
        if (hopeless(free, look.reach))
            return true;
        const auto [seen, fresh] = m_seen.try_emplace(look.key, free);
        if (!fresh) {
            if (free <= *seen + kTie)
                return true;
            *seen = free;
        }
        keep_node();
        next.open.push_back(store(next, node, look.reach));
        return true;
    }

    // What the search needs to know of `m_work` before it keeps it.
    struct Look {
        double reach = 0.0; // at most what it can still free in the moves left
        uint64_t key = 0;   // its masses, rounded
    };

    Look look_at(size_t left) const {
        const std::vector<double>& mass = m_work.player_distrib.mass;
        const std::vector<double>& bound = m_bounds[left];
        // One pass over the masses, most of them zero, in which both sums
        // only look at the others.
        Look look;
        look.key = key_of(mass.size(), [&](size_t i) {
            if (mass[i] != 0.0)
                look.reach += mass[i] * bound[i];
            return std::pair{uint64_t{i}, mass[i]};
        });
        return look;
    }

    // Appends the nonzero masses of `m_work` to the level's arena.
    Open store(Level& level, uint32_t node, double reach) const {
        Open open{.node = node,
                  .first = level.index.size(),
                  .free = m_work.free_prob,
                  .dead = m_work.dead_prob,
                  .reach = reach};
        const std::vector<double>& mass = m_work.player_distrib.mass;
        for (size_t i = 0; i < mass.size(); ++i) {
            if (mass[i] == 0.0)
                continue;
            level.index.push_back(static_cast<uint32_t>(i));
            level.mass.push_back(mass[i]);
        }
        open.count = level.index.size() - open.first;
        return open;
    }

    // A distribution of the first guess, held whole.
    struct Guess {
        std::vector<double> mass;
        double free = 0.0;
        double score = 0.0; // free mass plus the bound on what it can still free
    };

    // The most free mass of a narrow search that keeps, at every depth, only
    // the distributions with the best bounds: some line frees this much, so
    // the exact search can drop what cannot reach it.
    double guess() {
        const size_t entries = m_start.player_distrib.mass.size();
        const size_t width =
            std::clamp<size_t>(kGuessDoubles / std::max<size_t>(entries, 1), 1, kGuessWidth);
        std::vector<Guess> level = {{m_start.player_distrib.mass, m_start.free_prob, 1.0}};
        double best = m_start.free_prob;
        for (size_t depth = 0; depth < m_limits.moves && !level.empty(); ++depth) {
            if (m_limits.stop != nullptr && m_limits.stop->load(std::memory_order_relaxed))
                break;
            const std::vector<double>& bound = m_bounds[m_limits.moves - depth - 1];
            std::vector<Guess> next;
            std::unordered_set<uint64_t> seen;
            for (const Guess& from : level) {
                if (m_limits.stop != nullptr && m_limits.stop->load(std::memory_order_relaxed))
                    return best;
                for (Move move : kMoves) {
                    m_work.player_distrib.mass = from.mass;
                    m_work.free_prob = from.free;
                    m_work.dead_prob = 0.0;
                    apply(m_ether, move, m_work, m_next);
                    const std::vector<double>& mass = m_work.player_distrib.mass;
                    best = std::max(best, m_work.free_prob);
                    if (!seen.insert(key_of(mass.size(),
                                            [&](size_t i) {
                                                return std::pair{uint64_t{i}, mass[i]};
                                            }))
                             .second)
                        continue;
                    double reach = 0.0;
                    for (size_t i = 0; i < mass.size(); ++i)
                        reach += mass[i] * bound[i];
                    next.push_back({mass, m_work.free_prob, m_work.free_prob + reach});
                }
            }
            if (next.size() > width) {
                std::nth_element(next.begin(), next.begin() + static_cast<ptrdiff_t>(width),
                                 next.end(),
                                 [](const Guess& a, const Guess& b) { return a.score > b.score; });
                next.resize(width);
            }
            level = std::move(next);
        }
        return best;
    }

    Ether& m_ether;
    SolveLimits m_limits;
    std::vector<std::vector<double>> m_bounds; // per moves left, per entry
    State m_start;                             // where the search starts
    State m_base;                              // the distribution being expanded
    State m_work;                              // the same after one move
    Distrib m_next;                            // the dynamics' working space
    std::vector<Node> m_nodes;
    Seen m_seen;
    double m_guess = 0.0;
    bool m_enough = false; // a line reached `m_limits.enough`
    double m_best_free = 0.0;
    double m_best_dead = 0.0;
    uint32_t m_best_node = 0;
};

} // namespace

Solution solve(Ether& ether, const SolveLimits& limits) {
    State start;
    Ether::reset_player(ether, start);
    return solve_from(ether, start, limits);
}

Solution solve_from(Ether& ether, const State& from, const SolveLimits& limits) {
    assert(ether.rows * ether.cols * 4 <= std::numeric_limits<uint32_t>::max() &&
           "a distribution's entries are indexed in 32 bits");
    // Nodes are numbered in 32 bits.
    SolveLimits bounded = limits;
    bounded.states = limits.states == 0 ? kNoParent : std::min<size_t>(limits.states, kNoParent);
    return Search(ether, from, bounded).run();
}
