// Short texts as the heads-up display draws them every frame (a per-cell
// figure): rendering one with the engine, against finding it in the text
// cache, and the boxed draw of the image that either yields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sys/video/font_context.h"
#include "sys/video/framebuffer.h"
#include "sys/video/text.h"
#include "sys/video/text_cache.h"

namespace fs = std::filesystem;
using namespace sys::video;

namespace {

// The text engine and one font, opened once from the game's own data folder.
struct Fonts {
    FontContextHandle context;
    Font font;

    static Fonts& get() {
        static Fonts fonts = open();
        return fonts;
    }

  private:
    static Fonts open() {
        auto context = FontContext::init();
        if (!context)
            fail(context.error());
        auto font = load_font(*context, (fs::path(VELTHORN_SOURCE_DIR) / "game").string(),
                              "fonts/DejaVuSans.ttf", 10);
        if (!font)
            fail(font.error());
        return Fonts{*context, std::move(*font)};
    }
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "cannot open the benchmark font: %s\n", why.c_str());
        std::exit(1);
    }
};

// The figures of a 30 x 17 maze, enough to cycle through like a frame does.
std::string figure(int64_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(i % 510) / 100,
                  static_cast<int>(i % 510) % 100);
    return text;
}

void BM_RenderShortText(benchmark::State& bench) {
    const Font& font = Fonts::get().font;
    int64_t i = 0;
    for (auto _ : bench) {
        auto image = make_text_image(font, figure(i++), 0, 0xffffff);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_RenderShortText);

// The 510 figures of one frame, all held by the cache: every look-up hits.
void BM_CachedShortText(benchmark::State& bench) {
    const Font& font = Fonts::get().font;
    TextCache cache(1024);
    for (int64_t i = 0; i < 510; ++i)
        (void)cache.get(font, figure(i), 0, 0xffffff);
    int64_t i = 0;
    for (auto _ : bench) {
        auto image = cache.get(font, figure(i++), 0, 0xffffff);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_CachedShortText);

// Drawing the image over its translucent box, the part no cache saves.
void BM_DrawTextImage(benchmark::State& bench) {
    const Font& font = Fonts::get().font;
    const Image image = *make_text_image(font, "0.25", 0, 0xffffff);
    Framebuffer fb = Framebuffer::make(1280, 720, false);
    for (auto _ : bench) {
        draw_text_image(fb, image, 160, 2, 600, 300);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextImage);

} // namespace

BENCHMARK_MAIN();
