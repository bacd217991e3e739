// Whole-file reading: only regular files (or symlinks to them) are read;
// a FIFO or a device is refused at once instead of waiting for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_bounds.h"
#include "base/files.h"
#include "readme_table.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory named after the process and deletes it afterwards, so files
// can be made under fixed names. The reading tests build plain files, links, a FIFO or a sparse
// file through path(), hand them to read_file, read_file_pieces or open_within, and compare the
// content or the exact error text. The last test needs no directory: it holds the README's table
// of bounds against the table in the code.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("velthorn-files-" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a directory under the same process id, so
        // it is cleared first.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

} // namespace

TEST_F(Files, OnlyRegularFilesAreRead) {
    std::ofstream(path("plain")) << "content";
    fs::create_symlink(path("plain"), path("link"));
    // A link can be made to a target that does not exist; the error expected below is then that of
    // the missing target.
    fs::create_symlink(path("nowhere"), path("dangling"));
    fs::create_directory(path("dir"));
    // Opened without O_NONBLOCK, this FIFO would block the test for ever.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink(path("fifo"), path("link to fifo"));
    struct Case {
        std::string path;
        std::optional<std::string> content; // nothing: the error below
        std::string error;
    };
    const Case cases[] = {
        {path("plain"), "content", ""},
        {path("link"), "content", ""},
        {path("missing"), std::nullopt, "No such file or directory"},
        {path("dangling"), std::nullopt, "No such file or directory"},
        {path("dir"), std::nullopt, "Is a directory"},
        {path("fifo"), std::nullopt, "not a regular file"},
        {path("link to fifo"), std::nullopt, "not a regular file"},
        {"/dev/null", std::nullopt, "not a regular file"},
    };
    for (const Case& c : cases) {
        // The limit is far above the 7 bytes of "content", so no refusal in this table comes from
        // the size.
        Res<std::string> read = read_file(c.path, 1024);
        if (c.content) {
            ASSERT_TRUE(read) << c.path << ": " << read.error();
            EXPECT_EQ(*read, *c.content) << c.path;
        } else {
            ASSERT_FALSE(read) << c.path;
            EXPECT_EQ(read.error(), c.error) << c.path;
        }
    }
}

TEST_F(Files, PiecesComeInOrderAndTheReaderMayStopEarly) {
    // Three and a half pieces of the reader's size, numbered by position.
    std::string content(224 * 1024, '\0');
    // A period of 23 does not divide a piece of 64 KiB (65536 % 23 is 9), so the four pieces start
    // with 'a', 'j', 's' and 'e', and a swapped or repeated piece shows.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 23);
    std::ofstream(path("big"), std::ios::binary) << content;
    std::string joined;
    ASSERT_TRUE(read_file_pieces(path("big"), [&](std::string_view piece) -> Res<void> {
        joined.append(piece);
        return {};
    }));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 224 KiB.
    EXPECT_TRUE(joined == content);

    size_t calls = 0;
    Res<void> stopped = read_file_pieces(path("big"), [&](std::string_view) -> Res<void> {
        ++calls;
        // An error from the callback ends the reading and comes back unchanged as the result of
        // read_file_pieces.
        return err("enough");
    });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "enough");
    EXPECT_EQ(calls, 1u);
}

TEST_F(Files, AFileOverItsBoundIsRefusedBeforeItIsRead) {
    // Sparse: 4 GiB on the file system, nothing on the disk.
    const std::string huge = path("huge");
    // The temporary stream closes at the end of this statement, so the byte is written before the
    // file is stretched.
    std::ofstream(huge, std::ios::binary).put('x');
    fs::resize_file(huge, uint64_t{4} << 30);
    std::string exact(200 * 1024, 'e');
    std::ofstream(path("exact"), std::ios::binary) << exact;
    struct Case {
        std::string path;
        uint64_t limit;
        bool read;
    };
    // The bound is inclusive: 204800 bytes pass a limit of 204800 and fail one of 204799.
    const Case cases[] = {
        {path("exact"), exact.size(), true},
        {path("exact"), exact.size() - 1, false},
        {huge, uint64_t{1} << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.limit));
        const Res<std::string> read = read_file(c.path, c.limit);
        const Res<FilePtr> opened = open_within(c.path, c.limit);
        ASSERT_EQ(read.has_value(), c.read);
        ASSERT_EQ(opened.has_value(), c.read);
        if (c.read) {
            EXPECT_TRUE(*read == exact);
            continue;
        }
        EXPECT_EQ(read.error(), too_large(c.path, c.limit));
        // Both ways in must refuse with the same words.
        EXPECT_EQ(opened.error(), read.error());
    }
    EXPECT_EQ(too_large("a/par", 1 << 20),
              "'a/par' is larger than 1 MiB, the most read of such a file");
}

TEST(FileBounds, TheReadmesTableIsTheTable) {
    const std::vector<std::string> rows = readme_table_rows("### File bounds");
    std::vector<std::string> want = {"| file | at most |", "|------|---------|"};
    // The vectors are compared element by element, so the README must keep the table's order as
    // well as its texts.
    for (const file_bounds::Bound& bound : file_bounds::table())
        want.push_back(std::string("| ") + bound.files + " | " +
                       file_bounds::size_text(bound.bytes) + " |");
    EXPECT_EQ(rows, want);
}
