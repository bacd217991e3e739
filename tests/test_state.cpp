// The game state: its JSON text, its reading rules, the autosave file's
// compression and error chains, and a save that never destroys the last one.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "base/raw_deflate.h"
#include "base/replace_file.h"
#include "persist/state.h"
#include "persist/state_json.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Needs more than 64 bits, so a 128-bit field that passed through a 64-bit integer on its way
// would come out wrong.
constexpr i128 kTwoTo100 = static_cast<i128>(1) << 100;

// Binary mode matters because the saves are compressed bytes. A missing file reads as empty.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The write is not checked here; a test notices a failure through
// what it reads afterwards.
void spill(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A small state with values at the edges of every field's type.
State edge_state() {
    // Shared by many tests as the state whose exact text is known, kEdgeJson. Change a value here
    // and that text has to change with it.
    State s;
    s.i_mazeslot = -7;
    s.player_distrib.rows = 2;
    s.player_distrib.cols = 1;
    // Eight numbers: 2 rows by 1 column with 4 masses in a cell. They include the smallest
    // positive double (5e-324), a negative zero, and 1/3, which needs 16 digits to read back to
    // the same bits.
    s.player_distrib.mass = {0.1, 1e-300, 5e-324, 0.0, -0.0, 1.0, 0.25, 1.0 / 3.0};
    s.free_prob = 0.5;
    s.dead_prob = 1e-7;
    // Negative and beyond 64 bits as well: 1267650600228229401496703205376 plus 12345 gives the
    // digits ending in 217721 in the JSON.
    s.maze_start_instant = -kTwoTo100 - 12345;
    s.need_reset_player = false;
    s.show_player_distrib = true;
    s.lb_opacity = true;
    s.lb_opacity_scale = std::numeric_limits<uint64_t>::max();
    s.player_sprite = 3;
    s.playtime = kTwoTo100;
    return s;
}

// Masses are nested as rows, then columns, then cells of four. Whole doubles keep their ".0",
// small exponents have at least two digits (1e-07), and there is no space anywhere.
const std::string kEdgeJson =
    "{\"i_mazeslot\":-7,\"player_distrib\":[[[0.1,1e-300,5e-324,0.0]],[[-0.0,1.0,0.25,"
    "0.3333333333333333]]],\"free_prob\":0.5,\"dead_prob\":1e-07,"
    "\"maze_start_instant\":-1267650600228229401496703217721,\"need_reset_player\":false,"
    "\"show_player_distrib\":true,\"lb_opacity\":true,\"lb_opacity_scale\":18446744073709551615,"
    "\"player_sprite\":3,\"playtime\":1267650600228229401496703205376}";

// Equal field by field, doubles bit for bit (so -0.0 differs from 0.0).
void expect_same(const State& got, const State& want) {
    // Operator == takes 0.0 and -0.0 as equal, so the bit comparisons below are needed besides it.
    EXPECT_EQ(got, want);
    // The sizes must agree before the loop, which indexes both lists by the length of one. On
    // failure this leaves the helper, not the calling test.
    ASSERT_EQ(got.player_distrib.mass.size(), want.player_distrib.mass.size());
    for (size_t i = 0; i < got.player_distrib.mass.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(got.player_distrib.mass[i]),
                  std::bit_cast<uint64_t>(want.player_distrib.mass[i]))
            << "mass " << i;
    EXPECT_EQ(std::bit_cast<uint64_t>(got.free_prob), std::bit_cast<uint64_t>(want.free_prob));
    EXPECT_EQ(std::bit_cast<uint64_t>(got.dead_prob), std::bit_cast<uint64_t>(want.dead_prob));
}

// Each test works in its own fresh folder.
class StateFile : public ::testing::Test {
  protected:
    // A string rather than an fs::path, since save and load take one and the error texts quote it.
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    TempFolder m_dir{"state"};
};

TEST(StateJson, ExactCompactText) {
    // The text is compared first and only then read back, so a writer and a reader that share the
    // same mistake cannot hide it from each other.
    Res<std::string> json = state_to_json(edge_state());
    ASSERT_TRUE(json) << json.error();
    EXPECT_EQ(*json, kEdgeJson);
    Res<State> back = state_from_json(*json);
    ASSERT_TRUE(back) << back.error();
    expect_same(*back, edge_state());
}

TEST(StateJson, InitialState) {
    // Not the same as State{}: a fresh game starts with need_reset_player and lb_opacity true and
    // a scale of 16, where State{} has false, false and 0.
    State s = State::initial();
    EXPECT_EQ(*state_to_json(s),
              "{\"i_mazeslot\":0,\"player_distrib\":[],\"free_prob\":0.0,\"dead_prob\":0.0,"
              "\"maze_start_instant\":0,\"need_reset_player\":true,\"show_player_distrib\":false,"
              "\"lb_opacity\":true,\"lb_opacity_scale\":16,\"player_sprite\":0,\"playtime\":0}");
}

TEST(StateJson, ReadingRules) {
    // Reads and writes again, so a single string answers for each case: the normalised text of
    // what was accepted, or the error with a prefix telling which half refused.
    auto read = [](std::string_view json) -> std::string {
        Res<State> s = state_from_json(json);
        if (!s)
            return "error: " + s.error();
        Res<std::string> text = state_to_json(*s);
        return text ? *text : "error writing: " + text.error();
    };
    // What missing fields become. Note need_reset_player is false here although State::initial()
    // sets it.
    const std::string zero =
        "{\"i_mazeslot\":0,\"player_distrib\":[],\"free_prob\":0.0,\"dead_prob\":0.0,"
        "\"maze_start_instant\":0,\"need_reset_player\":false,\"show_player_distrib\":false,"
        "\"lb_opacity\":false,\"lb_opacity_scale\":0,\"player_sprite\":0,\"playtime\":0}";
    struct Case {
        std::string name;
        std::string json;
        std::string want;
    };
    // Positions count from 1 and point at the first character of the refused value: in
    // {"free_prob": null} the null starts at column 15. A cell that is too short is noticed at its
    // closing bracket, so the cell of three numbers reports column 44. The array form takes the
    // fields in the order they are written, at most 11, and leaves a missing tail at zero.
    const Case cases[] = {
        {"empty object is the all-zero state", "{}", zero},
        {"empty array form too", " [ ] ", zero},
        {"keys in any order, integers as doubles",
         "{\"playtime\": 5, \"dead_prob\": 1, \"i_mazeslot\": 3, \"free_prob\": -2e2}",
         "{\"i_mazeslot\":3,\"player_distrib\":[],\"free_prob\":-200.0,\"dead_prob\":1.0,"
         "\"maze_start_instant\":0,\"need_reset_player\":false,\"show_player_distrib\":false,"
         "\"lb_opacity\":false,\"lb_opacity_scale\":0,\"player_sprite\":0,\"playtime\":5}"},
        {"unknown key dropped", "{\"comment\": {\"by\": [\"me\", null]}, \"player_sprite\": 2}",
         "{\"i_mazeslot\":0,\"player_distrib\":[],\"free_prob\":0.0,\"dead_prob\":0.0,"
         "\"maze_start_instant\":0,\"need_reset_player\":false,\"show_player_distrib\":false,"
         "\"lb_opacity\":false,\"lb_opacity_scale\":0,\"player_sprite\":2,\"playtime\":0}"},
        {"duplicate key", "{\"playtime\": 1,\n\"playtime\": 2}",
         "error: duplicate field `playtime` at line 2 column 1"},
        {"array form with a missing tail", "[4, [[[0.5, 0, 0, 0.5]]], 0.25]",
         "{\"i_mazeslot\":4,\"player_distrib\":[[[0.5,0.0,0.0,0.5]]],\"free_prob\":0.25,"
         "\"dead_prob\":0.0,\"maze_start_instant\":0,\"need_reset_player\":false,"
         "\"show_player_distrib\":false,\"lb_opacity\":false,\"lb_opacity_scale\":0,"
         "\"player_sprite\":0,\"playtime\":0}"},
        {"array form complete",
         "[1, [], 0.5, 0.25, -3, true, true, true, 16, 2, 170141183460469231731687303715884105727]",
         "{\"i_mazeslot\":1,\"player_distrib\":[],\"free_prob\":0.5,\"dead_prob\":0.25,"
         "\"maze_start_instant\":-3,\"need_reset_player\":true,\"show_player_distrib\":true,"
         "\"lb_opacity\":true,\"lb_opacity_scale\":16,\"player_sprite\":2,"
         "\"playtime\":170141183460469231731687303715884105727}"},
        {"array form with an extra value", "[1, [], 0.5, 0.25, -3, true, true, true, 16, 2, 0, 9]",
         "error: too many elements, expected an array of at most 11 elements at line 1 column 52"},
        {"null for a double", "{\"free_prob\": null}",
         "error: invalid type: null, expected f64 at line 1 column 15"},
        {"null for an integer", "{\"playtime\": null}",
         "error: invalid type: null, expected i128 at line 1 column 14"},
        {"fraction for a 128-bit integer", "{\"playtime\": 1.5}",
         "error: invalid type: floating point `1.5`, expected i128 at line 1 column 14"},
        {"exponent for a 128-bit integer", "{\"maze_start_instant\": 1e3}",
         "error: invalid type: floating point `1e3`, expected i128 at line 1 column 24"},
        {"negative sprite", "{\"player_sprite\": -1}",
         "error: invalid value: integer `-1`, expected u64 at line 1 column 19"},
        {"maze slot beyond 32 bits", "{\"i_mazeslot\": 4294967296}",
         "error: invalid value: integer `4294967296`, expected i32 at line 1 column 16"},
        {"cell of three numbers", "{\"player_distrib\": [[[0, 0, 0, 0], [1, 2, 3]]]}",
         "error: invalid length 3, expected an array of 4 numbers at line 1 column 44"},
        {"cell of five numbers", "{\"player_distrib\": [[[0, 0, 0, 0, 0]]]}",
         "error: too many elements, expected an array of 4 numbers at line 1 column 35"},
        {"cell holding null", "{\"player_distrib\": [[[0, 0, null, 0]]]}",
         "error: invalid type: null, expected f64 at line 1 column 29"},
        {"ragged rows: a shape no maze has, no mass",
         "{\"player_distrib\": [[[1, 0, 0, 0]], [], [[0, 0, 0, 1], [0, 0, 0, 1]]]}",
         "{\"i_mazeslot\":0,\"player_distrib\":[[],[],[]],\"free_prob\":0.0,\"dead_prob\":0.0,"
         "\"maze_start_instant\":0,\"need_reset_player\":false,\"show_player_distrib\":false,"
         "\"lb_opacity\":false,\"lb_opacity_scale\":0,\"player_sprite\":0,\"playtime\":0}"},
        {"trailing text", "{} x", "error: trailing characters after the value at line 1 column 4"},
        {"not a record", "7",
         "error: invalid type: integer `7`, expected a record: an object or an array at line 1 "
         "column 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.json), c.want) << c.name;
}

TEST(StateJson, RaggedDistributionHasNoMazeShape) {
    // The first row has one cell and the second has two, so no column count fits both.
    Res<State> s = state_from_json("{\"player_distrib\": [[[1,0,0,0]], [[1,0,0,0],[0,0,0,1]]]}");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->player_distrib.rows, 2u);
    // The row count survives while columns and masses are dropped. has_shape must then refuse both
    // widths that appeared, 1 and 2, so such a state cannot pass for either maze.
    EXPECT_EQ(s->player_distrib.cols, 0u);
    EXPECT_TRUE(s->player_distrib.mass.empty());
    EXPECT_FALSE(s->player_distrib.has_shape(2, 1));
    EXPECT_FALSE(s->player_distrib.has_shape(2, 2));
}

TEST_F(StateFile, RoundTripThroughTheFile) {
    State big = edge_state();
    big.player_distrib.rows = 37;
    big.player_distrib.cols = 53;
    // 37 x 53 cells of 4 make 7844 doubles; the list has to match rows and cols.
    big.player_distrib.mass.resize(37 * 53 * 4);
    // A fixed seed gives the same masses on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // Dropping 11 of 64 bits leaves 53, a double's full precision, and the scaling brings the
    // value below 1, down to very small ones. Roughly two in three masses are 0.0, which mixes
    // long digits with repetitive text for the compressor.
    for (double& m : big.player_distrib.mass)
        m = random() % 3 == 0 ? std::ldexp(double(random() >> 11), -53 - int(random() % 40)) : 0.0;
    // The same path is used for all four, so from the second on a save replaces an existing file,
    // a longer one by a shorter one too.
    for (const State& s : {edge_state(), big, State{}, State::initial()}) {
        ASSERT_TRUE(State::save(s, path("autosave.jzn")));
        Res<State> back = State::load(path("autosave.jzn"));
        ASSERT_TRUE(back) << back.error();
        expect_same(*back, s);
    }
    // The file is raw DEFLATE of exactly the compact JSON text.
    ASSERT_TRUE(State::save(edge_state(), path("autosave.jzn")));
    // inflate_raw expects no zlib or gzip header, so this pins the container as well as the text
    // inside.
    std::expected<std::string, int> json = inflate_raw(slurp(path("autosave.jzn")));
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, kEdgeJson);
}

TEST_F(StateFile, NonFiniteIsWrittenAsNullAndRefusedOnLoad) {
    State s = edge_state();
    // JSON has no way to write infinity or NaN. Saving still succeeds with null in their place,
    // and it is the load that refuses.
    s.dead_prob = std::numeric_limits<double>::infinity();
    s.player_distrib.mass[1] = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(State::save(s, path("autosave.jzn")));
    std::string json = *inflate_raw(slurp(path("autosave.jzn")));
    EXPECT_NE(json.find("[[[0.1,null,5e-324,0.0]]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"dead_prob\":null"), std::string::npos) << json;
    Res<State> back = State::load(path("autosave.jzn"));
    ASSERT_FALSE(back);
    // Reading stops at the first null, the mass, and does not get to dead_prob. In the compact
    // text, {"i_mazeslot":-7,"player_distrib":[[[0.1, takes 41 characters, so the null begins at
    // column 42.
    EXPECT_EQ(back.error(), "cannot deserialize (inflated) '" + path("autosave.jzn") +
                                "' to state: invalid type: null, expected f64 at line 1 column 42");
}

TEST_F(StateFile, ReadsAnyRawDeflateStream) {
    // A stored block written by hand: final, uncompressed, 2 bytes "{}".
    spill(path("stored.jzn"), "\x01\x02\x00\xfd\xff{}"s);
    Res<State> s = State::load(path("stored.jzn"));
    ASSERT_TRUE(s) << s.error();
    expect_same(*s, State{});
    // Fields missing from the file come from the all-zero state, not from State::initial(), where
    // this one is true.
    EXPECT_FALSE(s->need_reset_player);
}

TEST_F(StateFile, LoadErrors) {
    const std::string json = *state_to_json(edge_state());
    const std::string stream = deflate_raw(json);
    // The cases below cut this stream in half and by one byte; a stream too short would make those
    // cuts meaningless.
    ASSERT_GT(stream.size(), 20u);
    struct Case {
        std::string name;
        std::optional<std::string> bytes; // nothing: no file at all
        std::string error;                // after "cannot ... '<path>'"
    };
    // The number after "error" tells two things apart: -4 where the input ends before the stream
    // does, as with an empty or cut file, and -1 where the bytes cannot be a valid stream. Once
    // inflating succeeds, the message instead carries the JSON reader's text with its position in
    // the inflated JSON.
    const Case cases[] = {
        {"missing", std::nullopt, "cannot read from '{}': No such file or directory"},
        {"empty", "", "cannot inflate '{}': error -4"},
        {"reserved block type", "\x07garbage", "cannot inflate '{}': error -1"},
        {"stored block with a bad length check", "\x01\x02\x00\x00\x00{}"s,
         "cannot inflate '{}': error -1"},
        {"truncated stream", stream.substr(0, stream.size() / 2), "cannot inflate '{}': error -4"},
        {"last byte missing", stream.substr(0, stream.size() - 1), "cannot inflate '{}': error -4"},
        {"bad JSON", deflate_raw("{\"i_mazeslot\": 1,}"),
         "cannot deserialize (inflated) '{}' to state: missing a name for object member at line "
         "1 column 18"},
        {"JSON of the wrong shape", deflate_raw("{\"player_distrib\": [1]}"),
         "cannot deserialize (inflated) '{}' to state: invalid type: integer `1`, expected an "
         "array at line 1 column 21"},
    };
    for (const Case& c : cases) {
        const std::string file = path(c.name + ".jzn");
        // The case without bytes leaves the file out altogether, which differs from the empty
        // file: one fails at reading, the other at inflating.
        if (c.bytes)
            spill(file, *c.bytes);
        std::string want = c.error;
        // The table cannot know the temporary folder, so "{}" stands for the path and is filled in
        // here.
        want.replace(want.find("{}"), 2, file);
        Res<State> s = State::load(file);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error(), want) << c.name;
    }
    // Bytes after a complete stream are not part of it.
    spill(path("trailing.jzn"), stream + "\x07\x07"s);
    Res<State> trailing = State::load(path("trailing.jzn"));
    ASSERT_TRUE(trailing) << trailing.error();
    expect_same(*trailing, edge_state());
}

TEST_F(StateFile, SaveErrors) {
    State s = edge_state();
    fs::create_directory(path("dir.jzn"));
    Res<void> into_dir = State::save(s, path("dir.jzn"));
    ASSERT_FALSE(into_dir);
    // The message quotes the path the caller gave, not that of a temporary file.
    EXPECT_EQ(into_dir.error(),
              "cannot write to '" + path("dir.jzn") + "': it is a directory, not a regular file");

    // Saving does not create missing folders; the system's own error text comes through.
    Res<void> no_dir = State::save(s, path("nowhere/autosave.jzn"));
    ASSERT_FALSE(no_dir);
    EXPECT_EQ(no_dir.error(),
              "cannot write to '" + path("nowhere/autosave.jzn") + "': No such file or directory");

    spill(path("file"), "x");
    // Here a parent of the path exists but is a regular file, which the system reports differently
    // from a missing one.
    Res<void> under_file = State::save(s, path("file/autosave.jzn"));
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error(),
              "cannot write to '" + path("file/autosave.jzn") + "': Not a directory");

    // Nothing half-written is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        left.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dir.jzn", "file"}));
}

// Limits the size of files this process may write, as a full disk would.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = std::signal(SIGXFSZ, SIG_IGN); // fail the write instead of the process
        rlimit limit = old;
        // Only the soft limit is lowered. An ordinary process cannot raise its hard limit again,
        // so lowering that one could not be undone.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler does, so there is no moment where a write
        // could still hit the low limit with the default action, which ends the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
    rlimit old{};
    void (*old_handler)(int) = nullptr;
};

TEST_F(StateFile, AFailedSaveKeepsThePreviousFile) {
    const std::string file = path("autosave.jzn");
    ASSERT_TRUE(State::save(edge_state(), file));
    const std::string before = slurp(file);

    State bigger = edge_state();
    // 64 x 64 x 4 gives 16384 random masses with full precision, which compress to far more than
    // the small state's file plus 100 bytes.
    bigger.player_distrib.rows = 64;
    bigger.player_distrib.cols = 64;
    bigger.player_distrib.mass.assign(64 * 64 * 4, 0.0);
    std::mt19937_64 random(11);
    for (double& m : bigger.player_distrib.mass)
        m = std::ldexp(double(random() >> 11), -53);
    // The lambda bounds the limit's life: save finishes, the limit is lifted, and only then do the
    // checks run and read files.
    Res<void> saved = [&] {
        // Room for the old file and a little more, so the write starts and fails part way, as on a
        // disk that fills up.
        FileSizeLimit limit(before.size() + 100); // the new file cannot fit
        return State::save(bigger, file);
    }();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "cannot write to '" + file + "': File too large");

    // Compared byte for byte, since a save that wrote straight into the file would already have
    // cut or overwritten it by the time it failed.
    EXPECT_EQ(slurp(file), before);
    Res<State> kept = State::load(file);
    ASSERT_TRUE(kept) << kept.error();
    expect_same(*kept, edge_state());
    // One entry, the save itself: the partly written temporary has been removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);

    // Once there is room again the same save goes through.
    ASSERT_TRUE(State::save(bigger, file));
    expect_same(*State::load(file), bigger);
}

TEST_F(StateFile, ASymlinkedSaveIsReplacedWhereItLivesWithItsMode) {
    // The player keeps the save elsewhere, private, and links it into the
    // game folder (two links deep, the last one relative).
    fs::create_directories(m_dir / "elsewhere");
    const std::string real = path("elsewhere/real.jzn");
    ASSERT_TRUE(State::save(State::initial(), real));
    // Narrower than the usual mode of a new file, so a replacement that did not take over the old
    // mode would show below.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // A relative target counts from the folder of the link, not from the working directory, so the
    // save has to resolve it that way.
    fs::create_symlink("elsewhere/real.jzn", m_dir / "middle.jzn");
    fs::create_symlink(path("middle.jzn"), m_dir / "autosave.jzn");

    ASSERT_TRUE(State::save(edge_state(), path("autosave.jzn")));
    // Renaming a new file onto the given path would put a regular file where the link was and
    // leave the player's real file out of date.
    EXPECT_TRUE(fs::is_symlink(m_dir / "autosave.jzn"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "middle.jzn"));
    expect_same(*State::load(real), edge_state());
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // No temporary file is left in either folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "elsewhere"), fs::directory_iterator()),
              1);
    // The three are elsewhere, middle.jzn and autosave.jzn.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 3);

    // A link to a file that is not there yet creates it there.
    fs::create_symlink("elsewhere/new.jzn", m_dir / "dangling.jzn");
    // The target cannot be looked up as an existing file here, so the link itself has to be
    // followed to find where the new file belongs.
    ASSERT_TRUE(State::save(edge_state(), path("dangling.jzn")));
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.jzn"));
    expect_same(*State::load(path("elsewhere/new.jzn")), edge_state());
}

TEST_F(StateFile, ASaveNeverReplacesWhatIsNotARegularFile) {
    fs::create_directory(m_dir / "dir.jzn");
    // Opening a FIFO for writing normally waits for a reader. The test would hang if save opened
    // it before looking at its kind.
    ASSERT_EQ(::mkfifo(path("fifo.jzn").c_str(), 0600), 0);
    // Through the link and by its own name below, the device has to be refused both ways; a rename
    // would succeed for a user with the rights and replace it.
    fs::create_symlink("/dev/null", m_dir / "device.jzn");
    struct Case {
        std::string path;
        std::string kind;
        fs::file_type type;
    };
    const Case cases[] = {
        {path("dir.jzn"), "a directory", fs::file_type::directory},
        {path("fifo.jzn"), "a FIFO", fs::file_type::fifo},
        {path("device.jzn"), "a device", fs::file_type::character},
        {"/dev/null", "a device", fs::file_type::character},
    };
    for (const Case& c : cases) {
        Res<void> saved = State::save(edge_state(), c.path);
        ASSERT_FALSE(saved) << c.path;
        EXPECT_EQ(saved.error(),
                  "cannot write to '" + c.path + "': it is " + c.kind + ", not a regular file");
        // fs::status follows links, so for device.jzn this checks the device behind it; the link
        // itself is checked after the loop.
        EXPECT_EQ(fs::status(c.path).type(), c.type) << c.path;
    }
    EXPECT_TRUE(fs::is_symlink(m_dir / "device.jzn"));
    // Just the three entries made above: a refused save leaves no temporary beside its target.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 3);
}

TEST_F(StateFile, StaleTemporariesOfDeadWritersAreRemoved) {
    // A process id that no process has, from the top of the range: the ids
    // just above ours go to the next processes started (by a parallel test
    // run, say), the top ones only when the ids wrap around.
    pid_t dead = 4194303;
    // pid_max is one above the highest id, hence the step down. Where the file cannot be opened,
    // the starting value stands.
    if (std::ifstream limit("/proc/sys/kernel/pid_max"); limit >> dead)
        --dead;
    // Signal 0 sends nothing and just asks whether the process exists. Any error but ESRCH, such
    // as EPERM for another user's process, means the id is in use, so the search goes on
    // downwards.
    while (::kill(dead, 0) == 0 || errno != ESRCH)
        --dead;
    const std::string save = path("autosave.jzn");
    // The shape that counts as stale: the save's full name, a dot, the id of a process that no
    // longer runs, and ".tmp" at the very end.
    const std::vector<std::string> stale = {save + "." + std::to_string(dead) + ".tmp"};
    // Each name misses that shape in one way: no suffix, a live process, something that is not a
    // number, no number at all, another save's name, or text after ".tmp".
    const std::vector<std::string> kept = {
        save,
        save + "." + std::to_string(::getpid()) + ".tmp",  // a write of this very process
        save + "." + std::to_string(::getppid()) + ".tmp", // a writer that still runs
        save + ".x1.tmp",
        save + "..tmp",
        path("other.jzn." + std::to_string(dead) + ".tmp"),
        save + "." + std::to_string(dead) + ".tmp.bak",
    };
    for (const auto& name : stale)
        spill(name, "half");
    for (const auto& name : kept)
        spill(name, "keep");

    // Called once with both groups in place, so removing too much shows as clearly as removing too
    // little.
    remove_stale_temporaries(save);
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;

    // Through a link, the temporaries beside the linked file are the ones.
    fs::create_directory(m_dir / "real");
    spill(path("real/save.jzn"), "save");
    spill(path("real/save.jzn." + std::to_string(dead) + ".tmp"), "half");
    fs::create_symlink("real/save.jzn", m_dir / "linked.jzn");
    // The link is called linked.jzn but the temporary is named after save.jzn in the folder
    // "real", so the link must be resolved before the name is matched.
    remove_stale_temporaries(path("linked.jzn"));
    EXPECT_FALSE(fs::exists(path("real/save.jzn." + std::to_string(dead) + ".tmp")));
    // The linked save itself has to survive the clean-up.
    EXPECT_TRUE(fs::exists(path("real/save.jzn")));
}

} // namespace
