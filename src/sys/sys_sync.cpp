// Frame pacing. `sync` runs once per pass, presents when the frame period has
// run out, and locks drawing until the next present so exactly one complete
// frame is composed per presented frame. Between the composed frame and its
// present a pass has nothing to do, so the loop waits there instead of
// spinning: until the frame is due or a key arrives, whichever is first.
#include "sys/signals.h"
#include "sys/system.h"

namespace sys {

namespace {

// How often the loop passes while the window cannot be seen.
constexpr i128 kHiddenPassMicros = 100000;

} // namespace

Res<void> System::sync() {
    m_draw_locked = true;
    const i128 now = m_time.now();
    const i128 elapsed = now - m_last_present;
    const int32_t period = 1000000 / m_config.frame_rate;
    if (m_video.hidden()) {
        // Minimised or unmapped: nothing is presented and the drawing lock
        // stays set, so no stage composes a frame nobody sees. The loop
        // still runs (the clock, the keys, a signal to end), a few times a
        // second, and the first pass after the window comes back presents.
        wait_until(now + kHiddenPassMicros);
    } else if (elapsed > period) {
        TRY_VOID_CTX(m_video.show(), "cannot sync video");
        m_samples[m_sample_index] = 1000000.0 / static_cast<double>(elapsed);
        m_sample_index = (m_sample_index + 1) % m_samples.size();
        m_last_present = now;
        m_draw_locked = false;
    } else {
        // The next frame is composed already (or is being held for its
        // present): nothing can change on screen before it is due.
        wait_until(m_last_present + period + 1);
    }
    TRY_VOID_CTX(m_input.sync(), "cannot sync input");
    return {};
}

void System::wait_until(i128 deadline) {
    // A pinned clock stands still however long we wait: tests never wait.
    if (m_time.pinned())
        return;
    // SDL waits in whole milliseconds and wakes on input; a key ends the
    // wait so that the next pass sees it at once.
    i128 left = deadline - m_time.now();
    if (left >= 1000 && m_input.wait(static_cast<int>(left / 1000)))
        return;
    // The rest, under a millisecond, is slept to the microsecond so that the
    // presented rate stays on the period.
    left = deadline - m_time.now();
    if (left > 0)
        m_time.sleep(left);
}

bool System::quit_requested() const {
    return signals::quit_requested();
}

} // namespace sys
