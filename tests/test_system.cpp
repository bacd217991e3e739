// The facade: start-up errors, frame pacing and the frame-rate ring, the
// drawing lock, centre-origin drawing and the taking of key presses.
#include <gtest/gtest.h>

#include <SDL.h>

#include "facade_fixture.h"

namespace {

// Only the type and scancode are set and the rest stays zero. SDL_PushEvent returns 1 when the
// event is queued and 0 when an event filter drops it, so anything but 1 fails. The press then
// waits in SDL's queue until a sync reads it.
void push_key(SDL_Scancode scancode, uint32_t type = SDL_KEYDOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

} // namespace

TEST(System, OddSizesAreRefusedWidthFirst) {
    struct Case {
        int32_t width, height;
        const char* error;
    };
    const Case cases[] = {
        {1281, 720, "cannot init video subsys: screen width 1281 is not even"},
        {1280, 721, "cannot init video subsys: screen height 721 is not even"},
        {1281, 721, "cannot init video subsys: screen width 1281 is not even"},
    };
    // The last case is odd in both directions and expects the width message, which pins the order
    // of the two checks.
    for (const Case& c : cases) {
        Res<System> system = System::init_with(test_config(c.width, c.height));
        ASSERT_FALSE(system);
        EXPECT_EQ(system.error(), c.error);
    }
}

TEST(System, StartsWithTheRealSizeAndAWhiteFramebuffer) {
    System system = make_system(test_config(64, 48));
    EXPECT_EQ(system.width(), 64);
    EXPECT_EQ(system.height(), 48);
    const auto& fb = system.video().framebuffer();
    EXPECT_EQ(fb.pixels.size(), 64u * 48u * 4u);
    // Counting 0xFF over the whole buffer covers the fourth byte of each pixel as well as the
    // colours.
    EXPECT_EQ(std::count(fb.pixels.begin(), fb.pixels.end(), 0xFF),
              static_cast<long>(fb.pixels.size()));
    EXPECT_FALSE(system.draw_locked());
    EXPECT_EQ(system.fps(), 0.0);
    EXPECT_TRUE(system.shut());
}

TEST(System, PacingPresentsOnlyAfterMoreThanOnePeriod) {
    System system = make_system();
    // Period at 60 frames per second: 1000000 / 60 = 16666 us.
    system.time().pin(16666);
    ASSERT_TRUE(system.sync());
    EXPECT_TRUE(system.draw_locked()) << "16666 us is not more than the period";
    system.time().pin(16667);
    ASSERT_TRUE(system.sync());
    EXPECT_FALSE(system.draw_locked()) << "16667 us is";
    // The next period counts from that present.
    system.time().pin(16667 + 16666);
    // 33333 - 16667 = 16666, again not more than the period. Periods counted from zero would
    // present here, because 33333 is past 2 x 16666 = 33332.
    ASSERT_TRUE(system.sync());
    EXPECT_TRUE(system.draw_locked());
}

TEST(System, FirstFrameRateSample) {
    System system = make_system();
    system.time().pin(20000);
    ASSERT_TRUE(system.sync());
    // One sample of 1000000 / 20000 = 50 in a ring of 60.
    EXPECT_DOUBLE_EQ(system.fps(), 50.0 / 60.0);
    system.time().pin(40000);
    // The second sample is 1000000 / (40000 - 20000) = 50, so the ring sums to 100. The sum is
    // divided by the 60 slots and not by the samples taken, so the rate climbs from zero while the
    // ring fills.
    ASSERT_TRUE(system.sync());
    EXPECT_DOUBLE_EQ(system.fps(), 100.0 / 60.0);
}

TEST(System, DrawingIsRefusedWhileLocked) {
    System system = make_system(test_config(8, 4));
    // The framebuffer starts white, so it is cleared first; otherwise the white rectangle below
    // could be drawn without changing a byte.
    system.video().clear();
    system.time().pin(1);
    ASSERT_TRUE(system.sync());
    ASSERT_TRUE(system.draw_locked());
    const auto before = system.video().framebuffer().pixels;
    // (-4, -2) is the top-left pixel of an 8 x 4 frame, so this rectangle would be visible if the
    // lock let it through.
    Res<void> drawn = system.draw_rect(-4, -2, 3, 1, 0xffffffffu);
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error(), "draw locked");
    EXPECT_EQ(system.video().framebuffer().pixels, before);
}

TEST(System, FrameViewOnlyWhileTheLockIsClear) {
    System system = make_system(test_config(8, 4));
    ASSERT_TRUE(system.frame().has_value());
    EXPECT_EQ(system.frame()->width(), 8);
    system.time().pin(1);
    ASSERT_TRUE(system.sync());
    ASSERT_TRUE(system.draw_locked());
    EXPECT_FALSE(system.frame().has_value()) << "a composed frame waits for its present";
    system.time().pin(20000);
    ASSERT_TRUE(system.sync());
    EXPECT_TRUE(system.frame().has_value());
}

TEST(System, DrawingIsCentreOrigin) {
    System system = make_system(test_config(8, 4));
    system.video().clear();
    // Both corners are inclusive, so equal corners give one pixel, at (8 / 2, 4 / 2) = (4, 2).
    // Full ink over 0 gives 255 x 255 >> 8 = 254, not 255.
    ASSERT_TRUE(system.draw_rect(0, 0, 0, 0, 0xff0000ffu));
    const auto& fb = system.video().framebuffer();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(fb.row(y)[x * 4], (x == 4 && y == 2) ? 254 : 0) << x << "," << y;
}

TEST(System, KeyPressesAreTakenOncePerSync) {
    System system = make_system();
    push_key(SDL_SCANCODE_UP);
    push_key(SDL_SCANCODE_KP_8);
    push_key(SDL_SCANCODE_ESCAPE);
    push_key(SDL_SCANCODE_W, SDL_KEYUP); // key-ups count for nothing
    push_key(SDL_SCANCODE_CAPSLOCK);     // not a key of the game
    SDL_Event quit{};
    quit.type = SDL_QUIT; // nor does the close button
    SDL_PushEvent(&quit);
    ASSERT_TRUE(system.sync());

    // One listed key that was pressed is enough for true, and the other listed presses are used up
    // by the same call.
    EXPECT_TRUE(system.poll_keys({Key::Up, Key::Kp8, Key::W}));
    EXPECT_FALSE(system.poll_key(Key::Kp8)) << "poll_keys takes every alternative";
    EXPECT_FALSE(system.poll_key(Key::W));
    EXPECT_TRUE(system.poll_key(Key::Escape));
    EXPECT_FALSE(system.poll_key(Key::Escape));

    // A press not taken in its pass is gone after the next sync.
    push_key(SDL_SCANCODE_DOWN);
    // The first sync collects the press; the second starts a new pass without it.
    ASSERT_TRUE(system.sync());
    ASSERT_TRUE(system.sync());
    EXPECT_FALSE(system.poll_key(Key::Down));
}
