// Paths inside a folder: the bare name for the current folder, otherwise the
// folder, one separator and the name.
#include <gtest/gtest.h>

#include "base/folders.h"

// A folder that already ends in a slash gets no second one, so "a/" with "mazes/0007" gives
// "a/mazes/0007". An empty folder counts as the current one, just like ".", and a name may hold
// slashes of its own.
TEST(InFolder, PutsTheFolderInFrontUnlessItIsTheCurrentOne) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {".", "config.json", "config.json"},
        {".", "_/fonts/fonts.json", "_/fonts/fonts.json"},
        {"", "mazes", "mazes"},
        {"a", "config.json", "a/config.json"},
        {"a/", "mazes/0007", "a/mazes/0007"},
        {"/abs", "autosave.jzn", "/abs/autosave.jzn"},
        {"/abs/", "_/lingua/en/meta.json", "/abs/_/lingua/en/meta.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(in_folder(c.folder, c.name), c.path)
            << "folder '" << c.folder << "', name '" << c.name << "'";
}

// Folders built without arguments must leave both data and player at the current folder, so names
// come back bare.
TEST(InFolder, DefaultFoldersAreTheCurrentOne) {
    const Folders folders;
    EXPECT_EQ(in_folder(folders.data, "mazes"), "mazes");
    EXPECT_EQ(in_folder(folders.player, "config.json"), "config.json");
}
