// The sync stage with a pinned clock in a temporary working directory: play
// time, its re-base after the menu, the autosave after each minute of play,
// and the sound resumed after the menu and halted at the episode's end.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <semaphore>
#include <thread>

#include "base/saturate.h"
#include "master/sync.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "world/session.h"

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
    Res<void> start(MSync& sync) {
        Context ctx = bench->ctx();
        return sync.start(ctx);
    }
    // One pass with the clock at `micros` past the start.
    Res<void> run_at(i128 micros) { return run_at(master, micros); }
    Res<void> run_at(MSync& sync, i128 micros) {
        clock().pin(kStart + micros);
        Context ctx = bench->ctx();
        return sync.run(ctx);
    }
    Res<void> finish(MSync& sync) {
        Context ctx = bench->ctx();
        return sync.finish(ctx);
    }
    // The autosave in the bench's folder, the player's folder of the facade.
    std::string autosave() const { return (bench->dir() / "autosave.jzn").string(); }
    // Whether the autosave exists once a write in flight has ended.
    bool saved() {
        EXPECT_TRUE(master.wait_for_autosave());
        return fs::exists(bench->dir() / "autosave.jzn");
    }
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

TEST_F(SyncTest, NoPeriodicSaveWhileTheBestLineIsShown) {
    make();
    Progress progress((bench->dir() / "progress.json").string(), {});
    Session session(progress, nullptr);
    const auto pass = [&](i128 micros) {
        clock().pin(kStart + micros);
        Context ctx = bench->ctx(session);
        return master.run(ctx);
    };
    ASSERT_TRUE(start());
    // Another maze's line, in an episode of its own: the state is not the
    // player's until the episode ends, even after the line has played.
    session.demo.ends_episode = true;
    ASSERT_TRUE(pass(61 * kSecond));
    EXPECT_FALSE(saved());
    // The maze's own line, while it plays.
    session.demo.ends_episode = false;
    session.demo.active = true;
    ASSERT_TRUE(pass(62 * kSecond));
    EXPECT_FALSE(saved());
    // Over: the save comes at the next pass.
    session.demo.active = false;
    ASSERT_TRUE(pass(63 * kSecond));
    EXPECT_TRUE(saved());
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

TEST_F(SyncTest, AFailedPeriodicSaveKeepsPlayingShowsItAndTriesAgain) {
    make();
    // A folder where the file should be: every write of it fails.
    fs::create_directory(bench->dir() / "autosave.jzn");
    ASSERT_TRUE(start());
    // The write goes on beside the frames; passes keep coming until the
    // worker is done, and none of them fails.
    ASSERT_TRUE(run_at(61 * kSecond));
    for (i128 pass = 1; !bench->ether.save_failed && pass < 100'000'000; ++pass) {
        std::this_thread::yield();
        ASSERT_TRUE(run_at(61 * kSecond + pass));
    }
    EXPECT_TRUE(bench->ether.save_failed) << "the failure is shown";
    EXPECT_TRUE(fs::is_directory(bench->dir() / "autosave.jzn")) << "nothing was replaced";

    // The next period tries again; once the way is clear it saves, and the
    // line goes away.
    fs::remove(bench->dir() / "autosave.jzn");
    ASSERT_TRUE(run_at(100 * kSecond));
    EXPECT_FALSE(fs::exists(bench->dir() / "autosave.jzn")) << "not before the next period";
    ASSERT_TRUE(run_at(122 * kSecond));
    for (i128 pass = 1; bench->ether.save_failed && pass < 100'000'000; ++pass) {
        std::this_thread::yield();
        ASSERT_TRUE(run_at(122 * kSecond + pass));
    }
    EXPECT_FALSE(bench->ether.save_failed);
    EXPECT_EQ(saved_playtime(), kPlayed + 122 * kSecond);

    // Quitting while a failing write is in flight leaves the failure to the
    // save at the episode's end, which follows.
    fs::remove(bench->dir() / "autosave.jzn");
    fs::create_directory(bench->dir() / "autosave.jzn");
    MSync quitting;
    ASSERT_TRUE(start(quitting));
    ASSERT_TRUE(run_at(quitting, 200 * kSecond));
    EXPECT_TRUE(finish(quitting));
}

// A writer held until the test lets it go, counting its calls and how many
// ran at once. A writer held for too long gives up, so a save that blocked
// the frame loop fails the test instead of hanging it.
struct HeldWriter {
    std::binary_semaphore gate{0};
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<int> most_at_once{0};
    std::atomic<bool> ended{false};

    BackgroundSave::Writer writer() {
        return [this](const std::string& path, std::string_view bytes) -> Res<void> {
            ++calls;
            ended = false;
            const int now = ++running;
            most_at_once = std::max(most_at_once.load(), now);
            const bool let_go = gate.try_acquire_for(std::chrono::seconds(10));
            Res<void> wrote = let_go ? write_state_file(path, bytes) : err("held for too long");
            --running;
            ended = true;
            return wrote;
        };
    }
};

TEST_F(SyncTest, TheFramesGoOnWhileTheAutosaveIsWritten) {
    make();
    HeldWriter held;
    MSync sync(held.writer());
    ASSERT_TRUE(start(sync));
    // The save starts and is held; the passes go on meanwhile, and the state
    // changes after the copy do not reach the file.
    ASSERT_TRUE(run_at(sync, 61 * kSecond));
    const i128 copied = bench->state.playtime;
    bench->state.free_prob = 0.25;
    ASSERT_TRUE(run_at(sync, 62 * kSecond));
    // Due again, but one write at a time: the next waits for this one.
    ASSERT_TRUE(run_at(sync, 125 * kSecond));
    EXPECT_FALSE(held.ended.load());

    held.gate.release();
    ASSERT_TRUE(sync.wait_for_autosave());
    EXPECT_EQ(held.calls.load(), 1);
    Res<State> saved = State::load(autosave());
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(saved->playtime == copied);
    EXPECT_EQ(saved->free_prob, 0.0);

    // The put-off save starts with the next pass.
    ASSERT_TRUE(run_at(sync, 125 * kSecond + 1));
    held.gate.release();
    ASSERT_TRUE(sync.wait_for_autosave());
    EXPECT_EQ(held.calls.load(), 2);
    EXPECT_EQ(held.most_at_once.load(), 1);
    EXPECT_TRUE(State::load(autosave())->playtime == kPlayed + 125 * kSecond + 1);
}

TEST_F(SyncTest, QuitRightAfterAPeriodicSaveLeavesTheStateOfTheQuit) {
    make();
    HeldWriter held;
    MSync sync(held.writer());
    ASSERT_TRUE(start(sync));
    ASSERT_TRUE(run_at(sync, 61 * kSecond));
    ASSERT_TRUE(run_at(sync, 70 * kSecond));
    // The player quits while the periodic write is in flight: the pipeline
    // finishes, which waits for that write, and then the episode's own save
    // comes last.
    held.gate.release();
    ASSERT_TRUE(finish(sync));
    EXPECT_TRUE(held.ended.load());
    ASSERT_TRUE(State::save(bench->state, autosave()));
    Res<State> saved = State::load(autosave());
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(saved->playtime == kPlayed + 70 * kSecond);
}

TEST_F(SyncTest, PlayTimeSaturatesAtTheEndOfTheRange) {
    // A save may hold any 128-bit play time; the sum stops at the end of the
    // range instead of wrapping to a negative time.
    make();
    bench->state.playtime = kI128Max - kSecond;
    ASSERT_TRUE(start());
    ASSERT_TRUE(run_at(10 * kSecond));
    EXPECT_TRUE(bench->state.playtime == kI128Max);
    ASSERT_TRUE(run_at(20 * kSecond));
    EXPECT_TRUE(bench->state.playtime == kI128Max);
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
