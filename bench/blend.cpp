// Blending speed: a 1920 x 1080 frame tiled with 64 x 64 sprites (opaque
// middles, transparent corners, antialiased rims) under each adjustment, and
// a full-frame rectangle, side by side with SDL's own software blitter, a
// plain scalar loop of the same formula and a memcpy of the frame.
//
// Every frame starts cleared and flushed from the caches, as a frame does
// after the clear that begins it in the game. Run with
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// to compare medians measured under the same machine load.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "sys/video/blend.h"
#include "sys/video/geom.h"
#include "sys/video/image.h"

using sys::video::Adjustment;
using sys::video::BlendKernels;
using sys::video::Framebuffer;
using sys::video::Image;

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080, kTile = 64;
constexpr int kSprites = 4;

// A disc: opaque inside, transparent outside, a two-pixel antialiased rim.
Image sprite(uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> bytes;
    const double centre = (kTile - 1) / 2.0, radius = kTile / 2.0 - 3.0;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            const double cover = std::clamp((radius + 1.0 - distance) / 2.0, 0.0, 1.0);
            const auto shade = static_cast<uint8_t>(255 - (x + y));
            bytes.insert(bytes.end(), {uint8_t(b & shade), uint8_t(g & shade), uint8_t(r & shade),
                                       static_cast<uint8_t>(std::lround(cover * 255))});
        }
    return Image::make(std::move(bytes), kTile, kTile);
}

struct Scene {
    Framebuffer frame = Framebuffer::make(kWidth, kHeight, false);
    std::vector<uint8_t> copy_source = std::vector<uint8_t>(frame.pixels.size(), 0x40);
    std::vector<Image> sprites;
    std::vector<SDL_Surface*> surfaces;
    SDL_Surface* target = nullptr;

    Scene() {
        sprites = {sprite(255, 40, 40), sprite(40, 255, 40), sprite(40, 40, 255),
                   sprite(255, 255, 255)};
        // SDL's ARGB8888 is blue, green, red, alpha in memory: the same bytes.
        for (Image& image : sprites) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                image.pixels().data(), image.width(), image.height(), 32, image.width() * 4,
                SDL_PIXELFORMAT_ARGB8888);
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            surfaces.push_back(s);
        }
        target = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), kWidth, kHeight, 32,
                                                    kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// Writes the lines of a buffer back to memory and drops them from every cache.
void flush(const void* data, size_t bytes) {
#if defined(__x86_64__)
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; i += 64)
        _mm_clflush(p + i);
    _mm_mfence();
#else
    (void)data;
    (void)bytes;
#endif
}

// The frame cleared, as at the start of a game frame, and out of the caches.
void cold_clear(benchmark::State& state, Framebuffer& frame) {
    state.PauseTiming();
    frame.clear();
    flush(frame.pixels.data(), frame.pixels.size());
    state.ResumeTiming();
}

// Calls draw(sprite index, x, y) for every tile of the frame; the bottom row
// of tiles hangs over the edge and is clipped.
template <class Draw> void for_tiles(Draw&& draw) {
    int i = 0;
    for (int32_t y = 0; y < kHeight; y += kTile)
        for (int32_t x = 0; x < kWidth; x += kTile)
            draw(i++ % kSprites, x, y);
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}

Adjustment adjustment(int64_t kind) {
    switch (kind) {
    case 1:
        return Adjustment::Alpha(160);
    case 2:
        return Adjustment::Noise(24);
    case 3:
        return Adjustment::Luminance(400);
    default:
        return Adjustment::None();
    }
}

const char* kKindNames[] = {"None", "Alpha", "Noise", "Luminance"};

// The game's own draw: dispatch to the widest kernels, clip, rows, prefetch.
void BM_Sprites(benchmark::State& state) {
    Scene& s = scene();
    s.frame.parallel = state.range(1) != 0;
    const Adjustment adj = adjustment(state.range(0));
    state.SetLabel(std::string(kKindNames[state.range(0)]) +
                   (s.frame.parallel ? " parallel" : " serial"));
    for (auto _ : state) {
        cold_clear(state, s.frame);
        for_tiles([&](int k, int32_t x, int32_t y) {
            sys::video::draw_image_adjusted(s.frame, s.sprites[k], x, y, adj);
        });
        benchmark::ClobberMemory();
    }
    s.frame.parallel = false;
    finish(state);
}

// One kernel set driven directly over the tiles (clipping done by hand for
// the bottom row): the scalar set is the plain loop of the formula.
void BM_SpritesKernels(benchmark::State& state) {
    const BlendKernels* sets[] = {&sys::video::scalar_kernels(), sys::video::sse2_kernels(),
                                  sys::video::avx2_kernels()};
    const BlendKernels* k = sets[state.range(1)];
    if (!k) {
        state.SkipWithError("not supported on this processor");
        return;
    }
    Scene& s = scene();
    const Adjustment adj = adjustment(state.range(0));
    state.SetLabel(std::string(kKindNames[state.range(0)]) + " " + k->name);
    for (auto _ : state) {
        cold_clear(state, s.frame);
        for_tiles([&](int index, int32_t x, int32_t y) {
            const Image& image = s.sprites[index];
            const int32_t rows = std::min(kTile, kHeight - y);
            for (int32_t j = 0; j < rows; ++j) {
                uint8_t* dst = s.frame.row(y + j) + x * 4;
                const uint8_t* src = image.row(j);
                switch (adj.kind) {
                case Adjustment::Kind::None:
                    k->none(dst, src, kTile);
                    break;
                case Adjustment::Kind::Alpha:
                    k->alpha(dst, src, kTile, static_cast<uint8_t>(adj.value));
                    break;
                case Adjustment::Kind::Noise:
                    k->noise(dst, src, kTile, static_cast<uint8_t>(adj.value));
                    break;
                case Adjustment::Kind::Luminance:
                    k->luminance(dst, src, kTile, adj.value);
                    break;
                }
            }
        });
        benchmark::ClobberMemory();
    }
    finish(state);
}

// SDL's software blitter with per-pixel alpha blending; the opacity and colour
// modulations stand in for Alpha and Luminance (colour modulation can only
// darken, so the Luminance line uses a darkening factor).
void BM_SpritesSdl(benchmark::State& state) {
    Scene& s = scene();
    const int64_t kind = state.range(0);
    state.SetLabel(std::string("SDL_BlitSurface ") + (kind == 1   ? "alpha mod"
                                                      : kind == 3 ? "colour mod"
                                                                  : "blend"));
    for (SDL_Surface* surface : s.surfaces) {
        SDL_SetSurfaceAlphaMod(surface, kind == 1 ? 160 : 255);
        const uint8_t mod = kind == 3 ? 200 : 255;
        SDL_SetSurfaceColorMod(surface, mod, mod, mod);
    }
    for (auto _ : state) {
        cold_clear(state, s.frame);
        for_tiles([&](int k, int32_t x, int32_t y) {
            SDL_Rect where{x, y, kTile, kTile};
            SDL_BlitSurface(s.surfaces[k], nullptr, s.target, &where);
        });
        benchmark::ClobberMemory();
    }
    for (SDL_Surface* surface : s.surfaces) {
        SDL_SetSurfaceAlphaMod(surface, 255);
        SDL_SetSurfaceColorMod(surface, 255, 255, 255);
    }
    finish(state);
}

void BM_FrameRect(benchmark::State& state) {
    Scene& s = scene();
    s.frame.parallel = state.range(0) != 0;
    state.SetLabel(s.frame.parallel ? "parallel" : "serial");
    for (auto _ : state) {
        cold_clear(state, s.frame);
        sys::video::draw_rect(s.frame, 0, 0, kWidth - 1, kHeight - 1, 0x20406080u);
        benchmark::ClobberMemory();
    }
    s.frame.parallel = false;
    finish(state);
}

void BM_FrameRectScalar(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        cold_clear(state, s.frame);
        for (int32_t y = 0; y < kHeight; ++y)
            sys::video::blend_span_scalar(s.frame.row(y), kWidth, 0x20, 0x40, 0x60, 0x80);
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_FrameMemcpy(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        flush(s.copy_source.data(), s.copy_source.size());
        flush(s.frame.pixels.data(), s.frame.pixels.size());
        state.ResumeTiming();
        std::memcpy(s.frame.pixels.data(), s.copy_source.data(), s.copy_source.size());
        benchmark::ClobberMemory();
    }
    finish(state);
}

} // namespace

// Args: adjustment (0 None, 1 Alpha, 2 Noise, 3 Luminance), then parallel or kernel set.
BENCHMARK(BM_Sprites)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpritesKernels)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpritesSdl)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRectScalar)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
