// `velthorn-maze generate`: attempt after attempt from one seed until a maze
// is clean for the checker and its best line has the wanted difficulty;
// the difficulty is written beside it. Each attempt is told on standard
// error; Ctrl+C (or SIGTERM) stops the run between two attempts and leaves
// no maze behind; when no attempt meets the target, the closest is kept.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/replace_file.h"
#include "check.h"
#include "cli.h"
#include "generate.h"
#include "score.h"
#include "world/maze_file.h"
#include "world/moves.h"
#include "world/repeat.h"
#include "world/solve.h"

namespace fs = std::filesystem;

namespace {

// Set by Ctrl+C or SIGTERM: the run stops between two attempts (and a
// search under way ends early), so that no half-judged maze stays. A
// second one ends the tool at once (the handler is then the default
// again). Lock-free atomics are all a signal handler may touch.
std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void stop_generating(int signal) {
    g_signal.store(signal);
    g_stop.store(true);
}

void stop_on(int signal) {
    struct sigaction action {};
    action.sa_handler = stop_generating;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

constexpr const char* kMazeFiles[] = {
    "title", "music", "ambient", "objects.map", "sprites_floors.map", "sprites_objects.map"};

// What a generated maze must reach.
struct Target {
    size_t min_moves = 10;
    double min_free = 0.5;
    double max_free = 1.0;
    size_t min_splitters = 1; // splitters the best line depends on
    size_t beyond = 0;        // moves past the bound in which the best must not rise; 0: unchecked
    std::optional<int64_t> score; // the wanted score, met within a tenth of it
    size_t attempts = 1000;
    SolveLimits limits{.moves = 30, .states = 2000000};
};

// How far `d` is from `target`: 0 when it meets it.
double shortfall(const Difficulty& d, const Target& t) {
    double miss = 0.0;
    miss += d.moves < t.min_moves ? static_cast<double>(t.min_moves - d.moves) / 10.0 : 0.0;
    miss += d.splitters < t.min_splitters ? static_cast<double>(t.min_splitters - d.splitters) : 0;
    miss += std::max(0.0, t.min_free - d.free) * 10.0 + std::max(0.0, d.free - t.max_free) * 10.0;
    if (t.score) {
        const double off = std::abs(static_cast<double>(d.score - *t.score));
        miss += std::max(0.0, off - static_cast<double>(*t.score) / 10.0) / 10.0;
    }
    // A best line that pumps asks for patience, not an idea.
    if (d.repeat > kRepeatAllowed)
        miss += static_cast<double>(d.repeat - kRepeatAllowed);
    return miss;
}

// The files of one attempt, written into the maze folder `dir`.
Res<void> write_files(const std::string& dir, const MazeFiles& files) {
    const std::string* contents[] = {&files.title,   &files.music,         &files.ambient,
                                     &files.objects, &files.floor_sprites, &files.object_sprites};
    for (size_t i = 0; i < std::size(kMazeFiles); ++i)
        TRY_VOID_CTX(replace_file(dir + "/" + kMazeFiles[i], *contents[i]),
                     "cannot write '" + dir + "/" + kMazeFiles[i] + "'");
    return {};
}

// The difficulty of the attempt written into `ref`'s folder, if it is a
// maze the checker passes whose best the solver proves and whose best
// stays the best `target.beyond` moves past the bound (so that its share is
// the maze's, not the bound's).
std::optional<Difficulty> judge(const MazeRef& ref, const SpriteCounts& sprites,
                                const Target& target, Solution& solution) {
    if (!check_maze(ref, sprites, {}).empty())
        return std::nullopt;
    State state;
    state.i_mazeslot = *ref.slot;
    Res<Ether> ether = Ether::new_(kShippedFrameWidth, kShippedFrameHeight, ".", state);
    if (!ether)
        return std::nullopt;
    solution = solve(*ether, target.limits);
    if (!solution.complete)
        return std::nullopt;
    Difficulty d = measure(*ether, solution, target.limits.moves);
    if (shortfall(d, target) > 0.0 || target.beyond == 0)
        return d;
    SolveLimits longer = target.limits;
    longer.moves += target.beyond;
    const Solution beyond = solve(*ether, longer);
    if (!beyond.complete || beyond.free > solution.free + 1e-12)
        d.free = -1.0; // not the maze's best: never meets the target
    return d;
}

// The regular files of folder `dir`, sorted by name.
std::vector<std::string> file_names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void print_found(const MazeRef& ref, const GenerateSpec& spec, uint64_t attempt,
                 const MazeFiles& files, const Solution& solution, const Difficulty& d) {
    std::printf("maze: %s \"%s\", %zu x %zu, seed %llu, attempt %llu\n", ref.shown.c_str(),
                files.title.c_str(), spec.rows, spec.cols,
                static_cast<unsigned long long>(spec.seed),
                static_cast<unsigned long long>(attempt));
    std::printf("best free: %s (%s)\n", number(solution.free).c_str(),
                percent(solution.free).c_str());
    std::printf("dead: %s (%s)\n", number(solution.dead).c_str(), percent(solution.dead).c_str());
    std::printf("moves: %zu\n", solution.moves.size());
    std::printf("line: %s\n", key_letters(solution.moves).c_str());
    std::printf("difficulty: %zu moves, %zu distributions searched, splitters on the line %zu, "
                "chasms on the line %zu, a short-sighted player frees %s, score %lld\n",
                d.moves, d.searched, d.splitters, d.chasms, percent(d.myopic).c_str(),
                static_cast<long long>(d.score));
}

// One attempt told on standard error: what it reached (or that it is no
// maze the checker passes and the solver proves), and the closest so far.
void tell_attempt(uint64_t attempt, uint64_t attempts, const std::optional<Difficulty>& d,
                  const std::optional<std::pair<uint64_t, Difficulty>>& closest) {
    // Numbered from 0, as the found maze's line and the closest name them.
    std::string said = "attempt " + std::to_string(attempt) + " (" + std::to_string(attempt + 1) +
                       " of " + std::to_string(attempts) + "): ";
    if (!d || d->free < 0.0)
        said += "no maze for the target";
    else
        said += percent(d->free) + " in " + std::to_string(d->moves) + " moves, score " +
                std::to_string(d->score);
    if (closest)
        said += "; closest so far: attempt " + std::to_string(closest->first) + ", score " +
                std::to_string(closest->second.score);
    std::fprintf(stderr, "%s\n", said.c_str());
}

int generate(const std::string& arg, GenerateSpec spec, const Target& target) {
    std::error_code ec;
    // Absolute: the tool works inside the game folder from here on.
    const fs::path dir = fs::absolute(fs::path(arg), ec).lexically_normal();
    if (!fs::is_directory(dir.parent_path(), ec))
        return usage_error("the folder of '" + arg + "' does not exist");
    // A designer's maze is never written over, nor mixed with a new one's
    // files (an old par would fail every attempt).
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec))
        return usage_error("'" + arg + "' is not empty: generate writes only a new maze folder");
    const bool made = fs::create_directory(dir, ec);
    const Res<MazeRef> located = locate_maze(dir.string());
    if (!located || !located->slot || located->name.size() != 4) {
        if (made)
            fs::remove(dir, ec);
        std::printf("%s: %s\n", arg.c_str(),
                    located ? "not a maze number of four digits" : located.error().c_str());
        return 1;
    }
    MazeRef ref = *located;
    ref.shown = arg;
    if (Res<void> entered = enter_game(ref.game); !entered) {
        std::printf("%s: %s\n", arg.c_str(), entered.error().c_str());
        return 1;
    }
    spec.sprites = count_sprites();
    spec.musics = file_names("_/audio/musics");
    spec.ambients = file_names("_/audio/sounds/ambients");
    const std::string folder = "mazes/" + ref.name;
    std::optional<std::pair<uint64_t, Difficulty>> closest;
    std::optional<std::string> unwritten;
    g_stop.store(false);
    stop_on(SIGINT);
    stop_on(SIGTERM);
    Target stoppable = target;
    stoppable.limits.stop = &g_stop;
    uint64_t tried = 0;
    for (uint64_t attempt = 0; attempt < target.attempts && !g_stop.load(); ++attempt) {
        tried = attempt + 1;
        const MazeFiles files = generate_maze(spec, attempt);
        if (Res<void> written = write_files(folder, files); !written) {
            unwritten = written.error();
            break;
        }
        Solution solution;
        const std::optional<Difficulty> d = judge(ref, spec.sprites, stoppable, solution);
        if (g_stop.load())
            break; // a search cut short judges nothing
        if (d && d->free >= 0.0 && shortfall(*d, target) == 0.0) {
            if (Res<void> written = replace_file(folder + "/difficulty", difficulty_text(*d));
                !written)
                std::printf("difficulty: cannot write: %s\n", written.error().c_str());
            print_found(ref, spec, attempt, files, solution, *d);
            return 0;
        }
        if (d && d->free >= 0.0 &&
            (!closest || shortfall(*d, target) < shortfall(closest->second, target)))
            closest.emplace(attempt, *d);
        tell_attempt(attempt, target.attempts, d, closest);
    }
    for (const char* name : kMazeFiles)
        fs::remove(dir / name, ec);
    if (g_stop.load()) {
        if (made)
            fs::remove(dir, ec); // only if it is empty
        std::fprintf(stderr, "%s: stopped after %llu attempts: no maze written\n", arg.c_str(),
                     static_cast<unsigned long long>(tried));
        return 128 + g_signal.load(); // as the shell tells a process a signal ended
    }
    if (unwritten) {
        if (made)
            fs::remove(dir, ec);
        std::printf("%s: cannot write the maze: %s\n", arg.c_str(), unwritten->c_str());
        return 1;
    }
    std::printf("%s: no maze of %llu attempts met the target\n", arg.c_str(),
                static_cast<unsigned long long>(target.attempts));
    if (!closest) {
        if (made)
            fs::remove(dir, ec);
        return 1;
    }
    // The closest is kept, with its difficulty, for the designer to take on
    // from: the same attempt comes again from the same seed.
    const Difficulty& d = closest->second;
    const MazeFiles files = generate_maze(spec, closest->first);
    const bool kept =
        write_files(folder, files) && replace_file(folder + "/difficulty", difficulty_text(d));
    if (!kept) {
        // Not half a maze: what could be written goes again.
        for (const char* name : kMazeFiles)
            fs::remove(dir / name, ec);
        fs::remove(dir / "difficulty", ec);
        if (made)
            fs::remove(dir, ec);
    }
    const std::string where = kept ? "; kept in " + arg : "; it could not be kept";
    std::printf("closest: attempt %llu, best free %s in %zu moves, splitters on the line "
                "%zu, chasms on the line %zu, score %lld%s\n",
                static_cast<unsigned long long>(closest->first), percent(d.free).c_str(), d.moves,
                d.splitters, d.chasms, static_cast<long long>(d.score), where.c_str());
    return 1;
}

bool read_share(const std::string& value, double& share) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), share);
    return error == std::errc() && end == value.data() + value.size() && share >= 0.0 &&
           share <= 1.0;
}

} // namespace

int run_generate(const std::vector<std::string>& args) {
    GenerateSpec spec;
    Target target;
    std::optional<size_t> score;
    std::vector<std::string> dirs;
    bool seeded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (!name.starts_with("--")) {
            dirs.push_back(name);
            continue;
        }
        if (i + 1 == args.size())
            return usage_error(name + " needs a value");
        const std::string& value = args[++i];
        if (name == "--min-free" || name == "--max-free") {
            if (!read_share(value, name == "--min-free" ? target.min_free : target.max_free))
                return usage_error(std::string(name)
                                       .append(" needs a share of the mass from 0 to 1, not '")
                                       .append(value)
                                       .append("'"));
            continue;
        }
        std::string fault;
        size_t count = 0;
        if ((name == "--min-splitters" || name == "--beyond") && value == "0") {
            (name == "--beyond" ? target.beyond : target.min_splitters) = 0;
            continue;
        }
        if (name != "--seed" && name != "--rows" && name != "--cols" && name != "--min-moves" &&
            name != "--moves" && name != "--attempts" && name != "--min-splitters" &&
            name != "--beyond" && name != "--score")
            return usage_error("unknown option '" + name + "'");
        if (!read_count(name, value, count, fault) && !(name == "--seed" && value == "0"))
            return usage_error(fault);
        if (name == "--seed") {
            spec.seed = count;
            seeded = true;
        } else if (name == "--rows")
            spec.rows = count;
        else if (name == "--cols")
            spec.cols = count;
        else if (name == "--min-moves")
            target.min_moves = count;
        else if (name == "--moves")
            target.limits.moves = count;
        else if (name == "--min-splitters")
            target.min_splitters = count;
        else if (name == "--beyond")
            target.beyond = count;
        else if (name == "--score")
            score = count;
        else
            target.attempts = count;
    }
    if (dirs.size() != 1)
        return usage_error("generate needs one maze directory");
    if (!seeded)
        return usage_error("generate needs --seed");
    if (spec.rows < 5 || spec.cols < 5 || spec.rows > 10 || spec.cols > 20)
        return usage_error("a generated maze has 5 to 10 rows and 5 to 20 columns");
    // Targets no maze can meet are refused before the first attempt.
    if (target.min_free > target.max_free)
        return usage_error("--min-free " + number(target.min_free) + " is above --max-free " +
                           number(target.max_free) + ": no maze frees both");
    if (target.min_moves > target.limits.moves)
        return usage_error("--min-moves " + std::to_string(target.min_moves) +
                           " is more than --moves " + std::to_string(target.limits.moves) +
                           ": no line within the bound is that long");
    if (score) {
        // The most any maze scores within the bound and the search's budget:
        // every distribution kept, the short-sighted player freeing nothing
        // of a whole par, and a line as long as the bound.
        const double most = 10.0 * std::log2(1.0 + static_cast<double>(target.limits.states)) +
                            100.0 + static_cast<double>(target.limits.moves);
        if (static_cast<double>(*score) * 0.9 > most)
            return usage_error("--score " + std::to_string(*score) +
                               " is more than a maze can score within --moves " +
                               std::to_string(target.limits.moves) + " (at most " +
                               std::to_string(static_cast<int64_t>(most)) + ")");
        target.score = static_cast<int64_t>(*score);
    }
    if (target.min_splitters > 3)
        return usage_error("--min-splitters " + std::to_string(target.min_splitters) +
                           " is more than the 3 splitters a generated maze has at most");
    return generate(dirs[0], spec, target);
}
