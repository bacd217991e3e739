// Frame pacing. The loop never sleeps: `sync` runs once per pass, presents
// when the frame period has run out, and locks drawing until the next present
// so exactly one complete frame is composed per presented frame.
#include "sys/system.h"

namespace sys {

Res<void> System::sync() {
    m_draw_locked = true;
    const i128 now = m_time.now();
    const i128 elapsed = now - m_last_present;
    const int32_t period = 1000000 / m_config.frame_rate();
    if (elapsed > period) {
        TRY_VOID_CTX(m_video.show(), "cannot sync video");
        m_samples[m_sample_index] = 1000000.0 / static_cast<double>(elapsed);
        m_sample_index = (m_sample_index + 1) % m_samples.size();
        m_last_present = now;
        m_draw_locked = false;
    }
    TRY_VOID_CTX(m_input.sync(), "cannot sync input");
    return {};
}

} // namespace sys
