#include "master/telemetry.h"

#include <optional>

#include "base/number_format.h"
#include "content/fontset.h"
#include "master/key_table.h"
#include "persist/state.h"
#include "sys/system.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The lines stand on a dark box so they stay readable over any maze.
constexpr uint8_t kBoxAlpha = 224;

// Each line on the frame's left edge, one line height under the one before,
// from the top. A frame waiting for its present gives no view, so the texts
// are not even rendered then and the overlay costs nothing.
void draw_lines(Context& ctx) {
    const std::optional<sys::video::FrameView> frame = ctx.system.frame();
    if (!frame)
        return;
    const sys::video::Font& font = ctx.fontset.get(FontSlot::System);
    const int32_t line_height = font.height();
    const auto lines = telemetry_lines(ctx.system.fps(), ctx.system.cpu_count(), ctx.state);
    int32_t y = 0;
    for (const std::string& line : lines) {
        frame->text(font, line, 0, kWhite, kBoxAlpha, 0, 0, y);
        y += line_height;
    }
}

} // namespace

std::array<std::string, 5> telemetry_lines(double fps, uint32_t cpu_count, const State& state) {
    const double playtime_s = static_cast<double>(state.playtime) * 0.000001;
    return {
        "FPS = " + format_fixed(fps, 3),
        "CPUs = " + std::to_string(cpu_count),
        std::string("LogOpacity: ") + (state.lb_opacity ? "true" : "false"),
        "LogOpacityScale = " + std::to_string(state.lb_opacity_scale),
        "Playtime: " + format_fixed(playtime_s, 3),
    };
}

Res<void> MTelemetry::start(Context&) {
    if (m_visible)
        return err(already_set());
    m_visible = false;
    return {};
}

// Reads the `T` key, the clock and the state; writes the overlay into the frame.
Res<void> MTelemetry::run(Context& ctx) {
    if (!m_visible)
        return err(not_set_run());
    // The diagnostic lines, while the overlay is shown.
    if (*m_visible)
        draw_lines(ctx);
    // `T` shows or hides the overlay from the next frame drawn on.
    if (key_table::take(ctx.system.input(), key_table::Action::Telemetry))
        *m_visible = !*m_visible;
    return {};
}
