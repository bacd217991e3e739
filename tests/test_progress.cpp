// The progress file: its form, a new best and how moves count, surviving a
// restart of the program, and a damaged or unwritable file that must never
// stop the game nor lose what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "persist/progress.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A player's folder of the test's own.
class ProgressFile : public ::testing::Test {
  protected:
    std::string file() const { return (m_dir / "progress.json").string(); }
    std::string bad() const { return (m_dir / "progress.json.bad").string(); }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }

    TempFolder m_dir{"progress"};
};

} // namespace

TEST(ProgressJson, CompactFormReadBackTheSame) {
    const ProgressTable table{
        {3, {0.375, 12, 14}},
        {0, {0.0, 0, 2}},
        {9999, {1.0, 7, 0}},
    };
    Res<std::string> json = progress_to_json(table);
    ASSERT_TRUE(json) << json.error();
    EXPECT_EQ(*json, R"({"mazes":{"0000":{"best_free":0.0,"best_moves":0,"moves":2},)"
                     R"("0003":{"best_free":0.375,"best_moves":12,"moves":14},)"
                     R"("9999":{"best_free":1.0,"best_moves":7,"moves":0}}})");
    Res<ProgressTable> back = progress_from_json(*json);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, table);

    // A maze the file cannot name (the play test's slot, a number of five
    // digits) is left out, so what is written always reads back.
    ProgressTable wider = table;
    wider.emplace(-1, MazeProgress{1.0, 2, 2});
    wider.emplace(12345, MazeProgress{0.5, 3, 3});
    EXPECT_EQ(progress_to_json(wider).value(), *json);
}

TEST(ProgressJson, DamagedFormsAreRefused) {
    struct Case {
        const char* json;
        const char* error; // the start of the error text
    };
    const Case cases[] = {
        {"", "the document is empty"},
        {"[1,", "invalid value at line 1 column 4"},
        {R"({"mazes":{"0003":{"best_free":0.5,"best_moves":1}}})",
         "missing field `moves` at line 1 column 49"},
        {R"({"mazes":{"0003":{"best_free":null,"best_moves":1,"moves":1}}})",
         "invalid type: null, expected f64"},
        {R"({"mazes":{"0003":{"best_free":0.5,"best_moves":-1,"moves":1}}})",
         "invalid value: integer `-1`, expected u64"},
        {R"({"mazes":{"3":{"best_free":0.5,"best_moves":1,"moves":1}}})",
         "maze key '3' is not four digits"},
        {R"({"mazes":{"00a3":{"best_free":0.5,"best_moves":1,"moves":1}}})",
         "maze key '00a3' is not four digits"},
        {R"({"mazes":{"0003":{"best_free":0.5,"best_moves":1,"moves":1},)"
         R"("0003":{"best_free":0.5,"best_moves":1,"moves":1}}})",
         "maze key '0003' given twice"},
        {R"({})", "missing field `mazes`"},
        {R"({"mazes":[]} x)", "trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Res<ProgressTable> table = progress_from_json(c.json);
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().rfind(c.error, 0), 0u) << table.error();
    }
}

TEST(ProgressBest, MoreFreedOrTheSameInFewerMoves) {
    struct Case {
        const char* name;
        MazeProgress before;
        double free;
        MazeProgress after;
    };
    const Case cases[] = {
        {"nothing freed yet is reached by no moves", {0.0, 0, 5}, 0.0, {0.0, 0, 5}},
        {"more freed", {0.25, 3, 9}, 0.5, {0.5, 9, 9}},
        {"less freed", {0.5, 3, 9}, 0.25, {0.5, 3, 9}},
        {"the same in fewer moves", {0.5, 9, 4}, 0.5, {0.5, 4, 4}},
        {"the same in more moves", {0.5, 4, 9}, 0.5, {0.5, 4, 9}},
    };
    for (const Case& c : cases) {
        Progress progress("progress.json", {{5, c.before}});
        progress.reached(5, c.free);
        EXPECT_EQ(*progress.find(5), c.after) << c.name;
    }
    // A maze played for the first time gets its entry.
    Progress progress("progress.json", {});
    progress.set_moves(8, 1);
    progress.reached(8, 0.125);
    EXPECT_EQ(*progress.find(8), (MazeProgress{0.125, 1, 1}));
    EXPECT_EQ(progress.find(9), nullptr);
    EXPECT_EQ(progress.moves(9), 0u);
}

TEST(ProgressPath, BesideTheAutosave) {
    EXPECT_EQ(progress_path("."), "progress.json");
    EXPECT_EQ(progress_path("player"), "player/progress.json");
    EXPECT_EQ(progress_path("/home/p/.local/velthorn"), "/home/p/.local/velthorn/progress.json");
    EXPECT_EQ(progress_path("/"), "/progress.json");
}

TEST_F(ProgressFile, SurvivesARestartOfTheProgram) {
    {
        Progress progress = Progress::open(file());
        EXPECT_TRUE(progress.table().empty());
        EXPECT_FALSE(fs::exists(file())); // nothing written before a move
        progress.set_moves(4, 6);
        progress.reached(4, 0.75);
        progress.flush();
    }
    Progress again = Progress::open(file());
    EXPECT_EQ(again.table(), (ProgressTable{{4, {0.75, 6, 6}}}));
    // A new attempt starts its moves at 0 and keeps the best.
    again.begin_attempt(4);
    again.flush();
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{4, {0.75, 6, 0}}}));
    EXPECT_FALSE(fs::exists(bad()));
}

TEST_F(ProgressFile, ADamagedFileIsKeptAsideAndPlayGoesOn) {
    const std::string damaged = R"({"mazes":{"0001":{"best_free":0.5)";
    write(file(), damaged);
    ::testing::internal::CaptureStderr();
    Progress progress = Progress::open(file());
    const std::string told = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(progress.table().empty());
    EXPECT_EQ(read(bad()), damaged);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(told.rfind("Warning: cannot load progress from '" + file() + "': ", 0), 0u) << told;
    EXPECT_NE(told.find("; kept aside as '" + bad() + "'\n"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);

    // Play goes on and writes a sound file; the damaged one stays aside.
    progress.set_moves(1, 1);
    progress.flush();
    EXPECT_EQ(Progress::open(file()).table().size(), 1u);
    EXPECT_EQ(read(bad()), damaged);
}

TEST_F(ProgressFile, AnUnreadableFileIsKeptAsideToo) {
    fs::create_directory(file()); // opens, but cannot be read
    ::testing::internal::CaptureStderr();
    Progress progress = Progress::open(file());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(progress.table().empty());
    EXPECT_TRUE(fs::is_directory(bad()));
    EXPECT_NE(told.find("cannot read: Is a directory"), std::string::npos) << told;
}

TEST_F(ProgressFile, AFailedWriteIsToldOnceAndPlayGoesOn) {
    Progress progress("no/such/folder/progress.json", {});
    ::testing::internal::CaptureStderr();
    progress.set_moves(2, 1);
    progress.flush();
    progress.set_moves(2, 2);
    progress.store();
    progress.flush();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told,
              "Warning: cannot save progress to 'no/such/folder/progress.json': No such file or "
              "directory\n");
}

TEST_F(ProgressFile, WrittenOnlyWhenSomethingChanged) {
    Progress progress = Progress::open(file());
    progress.store();
    progress.flush();
    EXPECT_FALSE(fs::exists(file())); // nothing to write yet
    progress.set_moves(3, 2);
    progress.reached(3, 0.5);
    EXPECT_TRUE(progress.changed());
    progress.flush();
    EXPECT_FALSE(progress.changed());
    ASSERT_TRUE(fs::exists(file()));
    // The same values again change nothing, and nothing is written.
    fs::remove(file());
    progress.set_moves(3, 2);
    progress.reached(3, 0.5);
    progress.reached(3, 0.25);
    progress.begin_attempt(9);
    EXPECT_FALSE(progress.changed());
    progress.store();
    progress.flush();
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ProgressFile, MovesThatChangeNoBestWaitForTheFlush) {
    Progress progress = Progress::open(file());
    // Twenty moves that free nothing, stored after each as play does: no
    // write of an unchanged best.
    for (uint64_t moves = 1; moves <= 20; ++moves) {
        progress.set_moves(0, moves);
        progress.reached(0, 0.0);
        progress.store();
    }
    progress.flush();
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{0, {0.0, 0, 20}}}));
    fs::remove(file());
    for (uint64_t moves = 21; moves <= 40; ++moves) {
        progress.set_moves(0, moves);
        progress.reached(0, 0.0);
        progress.store();
        EXPECT_FALSE(fs::exists(file())) << "after move " << moves;
    }
    // A new best is written at once, with the counter as it stands.
    progress.reached(0, 0.25);
    progress.store();
    EXPECT_FALSE(progress.changed()) << "the write took the counter with the best";
    progress.flush();
    fs::remove(file());
    progress.set_moves(0, 41);
    progress.store();
    EXPECT_TRUE(progress.changed());
    EXPECT_FALSE(fs::exists(file()));
    progress.flush();
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{0, {0.25, 40, 41}}}));
}

TEST_F(ProgressFile, ChangesMadeDuringAWriteGoWithTheNext) {
    Progress progress = Progress::open(file());
    // Each move stores at once, as play does: a write may still be running
    // when the next change comes, and that change must not be lost.
    for (uint64_t moves = 1; moves <= 50; ++moves) {
        progress.set_moves(1, moves);
        progress.reached(1, static_cast<double>(moves) / 64.0);
        progress.store();
    }
    progress.flush();
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{1, {50.0 / 64.0, 50, 50}}}));
}

TEST(ProgressMerge, KeepsTheBetterBestOfBothAndOurAttempt) {
    const ProgressTable ours = {{1, {0.5, 9, 3}}, {2, {0.25, 4, 4}}, {3, {0.75, 8, 1}}};
    const ProgressTable theirs = {
        {1, {0.75, 12, 7}}, {2, {0.25, 2, 9}}, {3, {0.5, 2, 2}}, {4, {1.0, 6, 6}}};
    EXPECT_EQ(merged(ours, theirs),
              (ProgressTable{{1, {0.75, 12, 3}},  // more set free there
                             {2, {0.25, 2, 4}},   // as much in fewer moves there
                             {3, {0.75, 8, 1}},   // ours is better
                             {4, {1.0, 6, 6}}})); // only theirs
}

TEST_F(ProgressFile, AWriteKeepsWhatAnotherWriterReachedMeanwhile) {
    Progress progress = Progress::open(file());
    progress.set_moves(1, 3);
    progress.reached(1, 0.25);
    progress.flush();
    // Another writer (an older version, another copy) reached more in maze 1
    // and played maze 2.
    write(file(), R"({"mazes":{"0001":{"best_free":0.5,"best_moves":7,"moves":7},)"
                  R"("0002":{"best_free":1.0,"best_moves":4,"moves":4}}})");
    progress.set_moves(1, 4);
    progress.flush();
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{1, {0.5, 7, 4}}, {2, {1.0, 4, 4}}}));
}

TEST_F(ProgressFile, SetAsideCopiesNeverReplaceEachOther) {
    for (const char* damaged : {"{", "[", "nul"}) {
        write(file(), damaged);
        ::testing::internal::CaptureStderr();
        Progress progress = Progress::open(file());
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(read(bad()), "{");
    EXPECT_EQ(read(bad() + ".2"), "[");
    EXPECT_EQ(read(bad() + ".3"), "nul");
}

TEST_F(ProgressFile, AFileBeyondTheBoundIsSetAsideUnread) {
    // Valid JSON, but larger than any real progress: not even parsed.
    std::string huge = R"({"mazes":{}})";
    huge.resize(kMaxProgressBytes + 1, ' ');
    write(file(), huge);
    ::testing::internal::CaptureStderr();
    Progress progress = Progress::open(file());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(progress.table().empty());
    EXPECT_EQ(fs::file_size(bad()), huge.size());
    EXPECT_NE(told.find("larger than 4194304 bytes, not read; kept aside as '" + bad() + "'"),
              std::string::npos)
        << told;
    // At the bound it is read as usual.
    huge.pop_back();
    write(file(), huge);
    EXPECT_TRUE(Progress::open(file()).table().empty());
    EXPECT_TRUE(fs::exists(file()));
}

TEST(ProgressJson, TheParMarksAreWrittenWhereReachedAndMayBeAbsent) {
    const ProgressTable table{
        {1, {1.0, 4, 4, true, 4}}, {2, {0.5, 3, 3, false, {}}}, {3, {1.0, 9, 9, true, {}}}};
    const Res<std::string> json = progress_to_json(table);
    ASSERT_TRUE(json) << json.error();
    EXPECT_EQ(*json, R"({"mazes":{"0001":{"best_free":1.0,"best_moves":4,"moves":4,"par":true,)"
                     R"("par_moves":4},"0002":{"best_free":0.5,"best_moves":3,"moves":3},)"
                     R"("0003":{"best_free":1.0,"best_moves":9,"moves":9,"par":true}}})");
    const Res<ProgressTable> back = progress_from_json(*json);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, table);
    // Still required: the fields a file has always had.
    EXPECT_FALSE(progress_from_json(R"({"mazes":{"0001":{"best_free":1.0,"par":true}}})"));
}

// The par's moves are the fewest of any attempt that reached its share; a
// merge keeps the fewer of both files.
TEST(ProgressPar, TheFewestMovesAtParAreKept) {
    Progress progress("never-written.json", {});
    progress.set_moves(1, 9);
    progress.reached_par(1);
    progress.set_moves(1, 12);
    progress.reached_par(1);
    EXPECT_EQ(progress.find(1)->par_moves, 9u);
    progress.set_moves(1, 7);
    progress.reached_par(1);
    EXPECT_EQ(progress.find(1)->par_moves, 7u);
    const ProgressTable theirs{{1, {1.0, 5, 5, true, 5}}, {2, {1.0, 3, 3, true, {}}}};
    const ProgressTable both = merged(progress.table(), theirs);
    EXPECT_EQ(both.at(1).par_moves, 5u);
    EXPECT_EQ(both.at(2).par_moves, std::nullopt);
    EXPECT_TRUE(both.at(2).par);
}

TEST_F(ProgressFile, AFailedWriteIsTriedAgainAtTheFlush) {
    const fs::path folder = m_dir.path() / "later";
    Progress progress((folder / "progress.json").string(), {});
    progress.set_moves(5, 2);
    ::testing::internal::CaptureStderr();
    progress.flush();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(progress.failing());
    // The folder is back (the disk has room again): the next flush writes.
    fs::create_directory(folder);
    progress.flush();
    EXPECT_FALSE(progress.failing());
    EXPECT_EQ(Progress::open((folder / "progress.json").string()).table(),
              (ProgressTable{{5, {0.0, 0, 2}}}));
}

TEST_F(ProgressFile, AnUnreadableFileOnDiskIsKeptAsideBeforeAWrite) {
    Progress progress = Progress::open(file());
    progress.set_moves(1, 1);
    progress.flush();
    write(file(), "{");
    progress.set_moves(1, 2);
    ::testing::internal::CaptureStderr();
    progress.flush();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read(bad()), "{");
    EXPECT_EQ(Progress::open(file()).table(), (ProgressTable{{1, {0.0, 0, 2}}}));
    EXPECT_NE(told.find("kept aside as '" + bad() + "'"), std::string::npos) << told;
}
