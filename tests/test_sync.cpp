// The sync stage with a pinned clock in a temporary working directory: play
// time, its re-base after the menu, the autosave after each minute of play,
// and the sound resumed after the menu and halted at the episode's end.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <filesystem>

#include "master/sync.h"
#include "stage_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr i128 kSecond = 1000000;
// Where the clock stands when the stage starts.
constexpr i128 kStart = 1000 * kSecond;
// The play time the episode starts with.
constexpr i128 kPlayed = 5 * kSecond;

class SyncTest : public ::testing::Test {
  protected:
    void make(bool mute = true) {
        auto made = stage::Bench::make({.mute = mute});
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
        bench->ether = stage::grid_ether({"P"}, 4, -2, -2);
        bench->state.player_distrib = stage::zero_distrib(1, 1);
        bench->state.playtime = kPlayed;
        clock().pin(kStart);
    }

    sys::time::System& clock() { return bench->system().time(); }
    Res<void> start() {
        Context ctx = bench->ctx();
        return master.start(ctx);
    }
    // One pass with the clock at `micros` past the start.
    Res<void> run_at(i128 micros) {
        clock().pin(kStart + micros);
        Context ctx = bench->ctx();
        return master.run(ctx);
    }
    bool saved() const { return fs::exists(bench->dir() / "autosave.jzn"); }
    // The play time the saved file holds.
    i128 saved_playtime() const {
        Res<State> loaded = State::load((bench->dir() / "autosave.jzn").string());
        EXPECT_TRUE(loaded) << loaded.error();
        return loaded ? loaded->playtime : -1;
    }

    std::unique_ptr<stage::Bench> bench;
    MSync master;
};

TEST_F(SyncTest, PlayTimeFollowsTheClock) {
    make();
    ASSERT_TRUE(start());
    ASSERT_TRUE(run_at(10 * kSecond));
    EXPECT_TRUE(bench->state.playtime == kPlayed + 10 * kSecond);
    ASSERT_TRUE(run_at(10 * kSecond + 1));
    EXPECT_TRUE(bench->state.playtime == kPlayed + 10 * kSecond + 1);
}

TEST_F(SyncTest, SavesAfterMoreThanAMinuteOfPlay) {
    make();
    ASSERT_TRUE(start());
    ASSERT_TRUE(run_at(59900000));
    EXPECT_FALSE(saved());
    // Exactly a minute is not more than a minute.
    ASSERT_TRUE(run_at(60 * kSecond));
    EXPECT_FALSE(saved());
    ASSERT_TRUE(run_at(60 * kSecond + 1));
    ASSERT_TRUE(saved());
    EXPECT_TRUE(saved_playtime() == kPlayed + 60 * kSecond + 1);

    // The next minute counts from that save.
    fs::remove(bench->dir() / "autosave.jzn");
    ASSERT_TRUE(run_at(120 * kSecond + 1));
    EXPECT_FALSE(saved());
    ASSERT_TRUE(run_at(120 * kSecond + 2));
    ASSERT_TRUE(saved());
    EXPECT_TRUE(saved_playtime() == kPlayed + 120 * kSecond + 2);
}

TEST_F(SyncTest, TimeInTheMenuIsNotPlay) {
    make();
    ASSERT_TRUE(start());
    ASSERT_TRUE(run_at(10 * kSecond));
    // The menu opens: this stage does not run for ten minutes, and the menu
    // marks play as paused.
    bench->ether.paused = true;
    ASSERT_TRUE(run_at(610 * kSecond));
    EXPECT_FALSE(bench->ether.paused);
    EXPECT_TRUE(bench->state.playtime == kPlayed + 10 * kSecond);
    ASSERT_TRUE(run_at(615 * kSecond));
    EXPECT_TRUE(bench->state.playtime == kPlayed + 15 * kSecond);
    // Ten minutes of menu did not bring the autosave closer.
    EXPECT_FALSE(saved());
    ASSERT_TRUE(run_at(660 * kSecond));
    EXPECT_FALSE(saved());
    ASSERT_TRUE(run_at(660 * kSecond + 1));
    EXPECT_TRUE(saved());
}

TEST_F(SyncTest, EveryPassSyncsTheFacade) {
    make();
    ASSERT_TRUE(start());
    // The clock has run past the frame period since the last present: the
    // sync presents and unlocks drawing, and the keys of the last pass are gone.
    bench->system().input().press(Key::L);
    ASSERT_TRUE(run_at(kSecond));
    EXPECT_FALSE(bench->system().draw_locked());
    EXPECT_FALSE(bench->system().input().is_pressed(Key::L));
    // Within the period it only locks drawing.
    ASSERT_TRUE(run_at(kSecond + 1000));
    EXPECT_TRUE(bench->system().draw_locked());
}

TEST_F(SyncTest, FailedAutosaveStopsThePassWithItsContext) {
    make();
    fs::create_directory(bench->dir() / "autosave.jzn");
    ASSERT_TRUE(start());
    Res<void> outcome = run_at(61 * kSecond);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().starts_with("cannot save state to autosave: ")) << outcome.error();
    // The play time had already moved on.
    EXPECT_TRUE(bench->state.playtime == kPlayed + 61 * kSecond);
}

TEST_F(SyncTest, ResumesTheSoundAfterTheMenuAndHaltsItAtTheEnd) {
    make(false);
    ASSERT_TRUE(stage::write_wav(bench->dir() / "_/audio/musics/theme.wav"));
    ASSERT_TRUE(stage::write_wav(bench->dir() / "_/audio/sounds/wind.wav"));
    auto music = bench->system().load_music("theme.wav");
    auto sound = bench->system().load_sound("wind.wav");
    ASSERT_TRUE(bench->system().play_music(music));
    ASSERT_TRUE(bench->system().play_sound_ever(sound));

    // Left paused by an earlier menu: the start resumes it.
    bench->system().pause_audio();
    ASSERT_TRUE(Mix_PausedMusic());
    ASSERT_TRUE(start());
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(Mix_Paused(-1), 0);

    // The menu pauses; the first pass after it resumes.
    bench->system().pause_audio();
    bench->ether.paused = true;
    ASSERT_TRUE(run_at(kSecond));
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(Mix_PlayingMusic());

    Context ctx = bench->ctx();
    ASSERT_TRUE(master.finish(ctx));
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SyncTest, MutedAudioOpensNothing) {
    make(true);
    ASSERT_TRUE(start());
    bench->ether.paused = true;
    ASSERT_TRUE(run_at(kSecond));
    Context ctx = bench->ctx();
    ASSERT_TRUE(master.finish(ctx));
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
}

TEST_F(SyncTest, OutOfOrderUseFailsWithItsId) {
    make();
    Context ctx = bench->ctx();
    EXPECT_EQ(master.id(), "Sync");
    EXPECT_EQ(master.run(ctx).error(), "Sync master not set, cannot run");
    EXPECT_EQ(master.finish(ctx).error(), "Sync master not set, cannot finish");
    ASSERT_TRUE(master.start(ctx));
    EXPECT_EQ(master.start(ctx).error(), "Sync master already set");
}

} // namespace
