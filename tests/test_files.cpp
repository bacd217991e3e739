// Whole-file reading: only regular files (or symlinks to them) are read;
// a FIFO or a device is refused at once instead of waiting for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/files.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("velthorn-files-" + std::to_string(::getpid()));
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
        Res<std::string> read = read_file(c.path);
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
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 23);
    std::ofstream(path("big"), std::ios::binary) << content;
    std::string joined;
    ASSERT_TRUE(read_file_pieces(path("big"), [&](std::string_view piece) -> Res<void> {
        joined.append(piece);
        return {};
    }));
    EXPECT_TRUE(joined == content);

    size_t calls = 0;
    Res<void> stopped = read_file_pieces(path("big"), [&](std::string_view) -> Res<void> {
        ++calls;
        return err("enough");
    });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "enough");
    EXPECT_EQ(calls, 1u);
}
