// The worker that writes the periodic autosave: an outcome per write, taken
// once, and an exception in the writer turned into an error instead of
// ending the program from a thread nobody watches.
#include <gtest/gtest.h>

#include <new>

#include "persist/background_save.h"

namespace {

TEST(BackgroundSave, EachWriteHasOneOutcomeAndExceptionsBecomeErrors) {
    int writes = 0;
    BackgroundSave saver([&](const std::string& path, std::string_view bytes) -> Res<void> {
        ++writes;
        if (path == "throws")
            throw std::bad_alloc();
        if (State::decode(bytes, path)->i_mazeslot != 7)
            return err("wrong state in " + path);
        return {};
    });
    EXPECT_FALSE(saver.busy());
    EXPECT_TRUE(saver.collect());
    EXPECT_TRUE(saver.wait());

    State state;
    state.i_mazeslot = 7;
    saver.start(state, "fine");
    EXPECT_TRUE(saver.busy());
    EXPECT_TRUE(saver.wait());
    EXPECT_FALSE(saver.busy());

    saver.start(State{}, "the file");
    Res<void> wrong = saver.wait();
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "wrong state in the file");
    // Taken once: the next look finds nothing pending.
    EXPECT_TRUE(saver.wait());

    saver.start(state, "throws");
    Res<void> thrown = saver.wait();
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error(), "unexpected failure: out of memory");
    EXPECT_EQ(writes, 3);
}

} // namespace
