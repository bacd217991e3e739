// What the maze editor shows beside the grid, worked out off the frame: the
// findings of the designers' check and the best the exact search finds
// within the bound, for the maze as the last edit left it. The frame asks
// after each edit and takes the report when it is there; it never waits.
// An edit made while the search runs stops it and asks again.
//
// A thread of its own rather than the work pool, as the hint's search
// (hint_search.h): a search may take seconds, and on a two-core machine it
// would hold the pool's one other thread that the frame's drawing splits
// its rows with.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "world/maze_check.h"
#include "world/maze_file.h"
#include "world/solve.h"

struct SurveyReport {
    uint64_t question = 0; // the question it answers (a par written asks again)
    uint64_t version = 0;  // the edit the report is of (MazeEdit::version)
    std::vector<Finding> findings;
    size_t errors = 0;
    bool loads = false;     // the game loads the maze
    bool solving = false;   // the findings are in, the search still runs
    bool too_large = false; // more cells than the editor searches (kSurveyCells)
    // The best line within `bound`, once the search ended; none while it
    // runs or when the maze does not load.
    std::optional<Solution> best;
    double best_free = 0.0; // the share the best line frees, replayed as the game plays it
    int32_t bound = 0;
    std::string map_digest; // of the objects map the search ran on (par.h)
};

// The most distributions the editor's search keeps: past it the report says
// the search stopped, and no par is written from it.
inline constexpr size_t kSurveyStates = 4000000;
// The most cells the editor searches: the search keeps a table per move of
// the bound for every cell and facing, gigabytes on a maze of a million
// cells; `velthorn-maze solve` searches any maze, given the time.
inline constexpr size_t kSurveyCells = 16384;

class MazeSurvey {
  public:
    // The maze is written into the folder `scratch` (made when missing) for
    // the check, which names its files as in the folder `shown`; the sounds
    // are looked for in the content folder `data`, the pictures counted as
    // the game loaded them.
    MazeSurvey(std::string scratch, std::string shown, std::string data, SpriteCounts sprites);
    ~MazeSurvey();
    MazeSurvey(const MazeSurvey&) = delete;
    MazeSurvey& operator=(const MazeSurvey&) = delete;

    // Asks question number `question`: the report of `maze` at edit `version`, searching lines of
    // up to `bound` moves; a title is measured as `title_width` pixels wide (0: not measured);
    // `par` is the text of the par beside the maze, which the check holds to it (empty: none). A
    // question not yet taken up is replaced.
    void ask(uint64_t question, uint64_t version, const Maze& maze, int32_t bound,
             int32_t title_width, std::string par = {});
    // The newest report not taken yet: the findings first, then again with
    // the best line.
    std::optional<SurveyReport> take();

  private:
    struct Question {
        uint64_t question = 0;
        uint64_t version = 0;
        Maze maze;
        int32_t bound = 0;
        int32_t title_width = 0;
        std::string par;
    };
    void run() noexcept;
    SurveyReport check(const Question& question) const;
    void publish(SurveyReport report);

    std::string m_scratch;
    std::string m_shown;
    std::string m_data;
    SpriteCounts m_sprites;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Question> m_question;   // guarded by m_mutex
    std::optional<SurveyReport> m_report; // guarded by m_mutex
    bool m_quit = false;                  // guarded by m_mutex
    std::atomic<bool> m_stop{false};      // stops the search under way
    // Started in the constructor's body, once everything it reads is in place.
    std::thread m_thread;
};
