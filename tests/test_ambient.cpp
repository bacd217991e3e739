// The ambient stage starts a maze's music and ambient loop, on a real mixer
// over SDL's dummy audio driver with small generated WAV files, and stays
// silent, without an error, when audio is muted or a file is missing.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "master/ambient.h"
#include "stage_fixture.h"

namespace {

class AmbientTest : public ::testing::Test {
  protected:
    void make(bool mute) {
        auto made = stage::Bench::make({.mute = mute});
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
        ASSERT_TRUE(stage::write_wav(bench->dir() / "_/audio/musics/theme.wav"));
        ASSERT_TRUE(stage::write_wav(bench->dir() / "_/audio/sounds/ambients/wind.wav"));
        bench->ether = stage::grid_ether({"P"}, 4, -2, -2);
        bench->ether.music = "theme.wav";
        bench->ether.ambient = "wind.wav";
    }

    Res<void> start() {
        Context ctx = bench->ctx();
        return master.start(ctx);
    }

    std::unique_ptr<stage::Bench> bench;
    MAmbient master;
};

// Whether the mixer's device is open at all.
bool mixer_open() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

TEST_F(AmbientTest, StartsTheMusicAndTheAmbientLoop) {
    make(false);
    ASSERT_TRUE(start());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The music fades in rather than starting at full volume.
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    Context ctx = bench->ctx();
    EXPECT_TRUE(master.run(ctx));
}

TEST_F(AmbientTest, MissingMusicLeavesTheMazeWithoutMusic) {
    make(false);
    // As a maze file ending with a newline names it: that file does not exist.
    bench->ether.music = "theme.wav\n";
    // Playing nothing reports "no music to play"; the stage goes on without it.
    ASSERT_TRUE(start());
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AmbientTest, MissingAmbientLeavesTheMazeWithMusicOnly) {
    make(false);
    bench->ether.ambient = "";
    ASSERT_TRUE(start());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AmbientTest, BusyMixerIsNoError) {
    make(false);
    auto sound = bench->system().load_sound("ambients/wind.wav");
    ASSERT_TRUE(sound.has_value());
    for (int channel = 0; channel < 16; ++channel)
        ASSERT_TRUE(bench->system().play_sound_ever(sound));
    ASSERT_TRUE(start());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 16);
    Mix_HaltChannel(-1);
}

TEST_F(AmbientTest, MutedAudioOpensNothing) {
    make(true);
    ASSERT_TRUE(start());
    EXPECT_FALSE(mixer_open());
    Context ctx = bench->ctx();
    EXPECT_TRUE(master.run(ctx));
}

TEST_F(AmbientTest, OutOfOrderUseFailsWithItsId) {
    make(true);
    Context ctx = bench->ctx();
    EXPECT_EQ(master.id(), "MAmbient");
    EXPECT_EQ(master.run(ctx).error(), "MAmbient master not set, cannot run");
    ASSERT_TRUE(master.start(ctx));
    EXPECT_EQ(master.start(ctx).error(), "MAmbient master already set");
}

} // namespace
