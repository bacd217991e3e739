/*
 * Answers questions about an edited maze on one thread of its own. `ask` and `take` each work on a
 * slot of one entry under `m_mutex`: a newer question replaces one not yet begun, a newer report
 * one not yet taken. `run` takes a question, publishes what `check` finds, then searches for the
 * best line and publishes the report again with it. `m_stop` ends a search that a newer question
 * or the destructor has overtaken.
 */
#include "world/maze_survey.h"

#include <filesystem>
#include <utility>

#include "base/digest.h"
#include "base/replace_file.h"
#include "world/ether.h"
#include "world/maze_edit.h"
#include "world/moves.h"
#include "world/par.h"

MazeSurvey::MazeSurvey(std::string scratch, std::string shown, std::string data,
                       SpriteCounts sprites)
    : m_scratch(std::move(scratch)), m_shown(std::move(shown)), m_data(std::move(data)),
      m_sprites(sprites) {
    m_thread = std::thread([this] { run(); });
}

MazeSurvey::~MazeSurvey() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // Set after `m_quit`: `run` clears `m_stop` under the lock and just when `m_quit` is false, so
    // this store cannot be undone. It reaches the search alone; a check under way is waited for by
    // the join.
    m_stop.store(true, std::memory_order_relaxed);
    m_wake.notify_one();
    m_thread.join();
}

void MazeSurvey::ask(uint64_t question, uint64_t version, const Maze& maze, int32_t bound,
                     int32_t title_width, std::string par) {
    {
        const std::lock_guard lock(m_mutex);
        m_question = Question{question, version, maze, bound, title_width, std::move(par)};
        // The search of an older edit has nothing more to say. Set with the
        // question, so the thread cannot take this question and then see
        // the stop meant for the search before it.
        m_stop.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_one();
}

std::optional<SurveyReport> MazeSurvey::take() {
    const std::lock_guard lock(m_mutex);
    // Emptying the slot hands each report out once.
    return std::exchange(m_report, std::nullopt);
}

// May replace findings the frame has not taken. Nothing is lost by that, as the later report of a
// question carries its findings too.
void MazeSurvey::publish(SurveyReport report) {
    const std::lock_guard lock(m_mutex);
    m_report = std::move(report);
}

// Runs on the survey's thread without the lock, so it may read just the question it is given and
// members that stay as the constructor set them.
SurveyReport MazeSurvey::check(const Question& question) const {
    SurveyReport report;
    report.question = question.question;
    report.version = question.version;
    report.bound = question.bound;
    // The check reads a folder as the game does: the maze is written whole
    // into the scratch folder first.
    // With the par beside it, whose map and line the check holds to it.
    const std::string par = par_path(m_scratch);
    Res<void> written = MazeEdit::write_maze(question.maze, m_scratch);
    if (written && !question.par.empty()) {
        written = replace_file(par, question.par);
    } else if (written) {
        // Removes a par left by an earlier question, which the check would otherwise hold to this
        // maze. The error code overload keeps a failed removal from throwing out of `run`, which
        // is noexcept.
        std::error_code ec;
        std::filesystem::remove(par, ec);
    }
    // The report then holds this one finding, and `loads` stays false, so `run` does not search.
    if (!written) {
        report.findings.push_back({m_shown, 0, 0, Severity::Error, written.error()});
        report.errors = 1;
        return report;
    }
    const int32_t width = question.title_width;
    const MazeCheckInput input{m_scratch,
                               m_shown,
                               m_data,
                               "cannot load maze '" + m_shown + "'",
                               m_sprites,
                               width > 0 ? std::function<int32_t(const std::string&)>(
                                               [width](const std::string&) { return width; })
                                         : std::function<int32_t(const std::string&)>()};
    report.findings = check_maze_folder(input);
    for (const Finding& finding : report.findings)
        report.errors += finding.severity == Severity::Error ? 1 : 0;
    // Asked of the loader itself instead of taken from the error count, so a maze with findings is
    // still searched if it loads.
    report.loads = static_cast<bool>(load_maze(m_scratch));
    // A maze of 128 x 128 is exactly 16384 cells and is searched; 128 x 129 is not.
    report.too_large = question.maze.grid.cells.size() > kSurveyCells;
    report.solving = report.loads && !report.too_large;
    report.map_digest = digest(MazeEdit::objects_text(question.maze.grid));
    return report;
}

void MazeSurvey::run() noexcept {
    for (;;) {
        Question question;
        {
            std::unique_lock lock(m_mutex);
            // The condition is tested under the lock before sleeping, so a question asked while
            // the thread was busy is not missed.
            m_wake.wait(lock, [this] { return m_quit || m_question.has_value(); });
            if (m_quit)
                return;
            question = std::move(*m_question);
            m_question.reset();
            m_stop.store(false, std::memory_order_relaxed);
        }
        SurveyReport report = check(question);
        // Publishes a copy, because the same report is completed after the search.
        publish(report);
        if (!report.solving)
            continue;
        // The maze is moved out of the question here; its digest was already taken in `check`.
        Ether ether =
            Ether::from_maze(std::move(question.maze), kShippedFrameWidth, kShippedFrameHeight);
        const SolveLimits limits{
            .moves = static_cast<size_t>(question.bound), .states = kSurveyStates, .stop = &m_stop};
        Solution best = solve(ether, limits);
        // A search stopped for a newer edit says nothing of it.
        if (m_stop.load(std::memory_order_relaxed))
            continue;
        // Needs `best.moves`, so it has to come before `best` is moved into the report.
        report.best_free = replay(ether, best.moves).free_prob;
        report.best = std::move(best);
        report.solving = false;
        // A question asked after the last look at `m_stop` does not hold this report back; its
        // `question` and `version` tell what it answers.
        publish(std::move(report));
    }
}
