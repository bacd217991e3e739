// The blend kernels: every SIMD form gives the scalar form's bytes on random
// data (spans of every length and alignment, every parameter range), and the
// noise stays within its amplitude, covering it evenly with independent lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "sys/video/blend.h"
#include "sys/video/blend_noise.h"
#include "sys/video/geom.h"

using sys::video::BlendKernels;

namespace {

// The fast kernels this processor runs; the scalar ones are the reference.
std::vector<const BlendKernels*> fast_kernels() {
    std::vector<const BlendKernels*> list;
    for (const BlendKernels* kernels : {sys::video::sse2_kernels(), sys::video::avx2_kernels()})
        if (kernels)
            list.push_back(kernels);
    return list;
}

const BlendKernels& scalar() {
    return sys::video::scalar_kernels();
}

std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(rng());
    return bytes;
}

// Source pixels mixing the cases the kernels branch on: runs of fully
// transparent pixels (skipped in groups), opaque ones and everything between.
std::vector<uint8_t> random_sprite(std::mt19937& rng, size_t pixels) {
    std::vector<uint8_t> bytes = random_bytes(rng, pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t kind = (i / 8 + rng()) % 4;
        if (kind == 0)
            bytes[i * 4 + 3] = 0;
        else if (kind == 1)
            bytes[i * 4 + 3] = 255;
    }
    return bytes;
}

// Runs `blend(kernels, dst, src, count)` for the scalar and every fast
// kernel set over spans of 0 to 70 pixels at every pixel alignment 0 to 3,
// and expects the same bytes, including untouched bytes around the span.
template <class Blend> void expect_same_as_scalar(const char* what, Blend blend) {
    std::mt19937 rng(1234);
    for (const BlendKernels* fast : fast_kernels()) {
        for (int32_t count = 0; count <= 70; ++count) {
            for (int32_t skew = 0; skew < 4; ++skew) {
                const size_t pixels = static_cast<size_t>(count) + 8;
                const std::vector<uint8_t> src = random_sprite(rng, pixels);
                std::vector<uint8_t> want = random_bytes(rng, pixels * 4);
                std::vector<uint8_t> got = want;
                blend(scalar(), want.data() + skew * 4, src.data() + skew * 4, count, rng);
                blend(*fast, got.data() + skew * 4, src.data() + skew * 4, count, rng);
                ASSERT_EQ(want, got)
                    << what << " " << fast->name << " count " << count << " skew " << skew;
            }
        }
    }
}

} // namespace

TEST(BlendKernels, DispatchPicksTheWidestAvailable) {
    const BlendKernels& chosen = sys::video::blend_kernels();
    const BlendKernels* widest = sys::video::avx2_kernels()   ? sys::video::avx2_kernels()
                                 : sys::video::sse2_kernels() ? sys::video::sse2_kernels()
                                                              : &scalar();
    EXPECT_STREQ(chosen.name, widest->name);
}

TEST(BlendKernels, NoneMatchesScalar) {
    expect_same_as_scalar("none", [](const BlendKernels& k, uint8_t* d, const uint8_t* s, int32_t n,
                                     std::mt19937&) { k.none(d, s, n); });
}

TEST(BlendKernels, AlphaMatchesScalarForEveryFactor) {
    for (int k = 0; k < 256; k += 17) // 0, 17, ..., 255
        expect_same_as_scalar(
            "alpha", [k](const BlendKernels& kernels, uint8_t* d, const uint8_t* s, int32_t n,
                         std::mt19937&) { kernels.alpha(d, s, n, static_cast<uint8_t>(k)); });
}

TEST(BlendKernels, LuminanceMatchesScalarOverTheWholeFactorRange) {
    const int32_t factors[] = {INT32_MIN, -65536, -1,    0,       1,        128,   255,
                               256,       257,    511,   512,     1000,     65279, 65280,
                               65281,     65536,  99999, 1 << 24, INT32_MAX};
    for (int32_t l : factors)
        expect_same_as_scalar("luminance",
                              [l](const BlendKernels& kernels, uint8_t* d, const uint8_t* s,
                                  int32_t n, std::mt19937&) { kernels.luminance(d, s, n, l); });
}

TEST(BlendKernels, NoiseZeroMatchesNone) {
    expect_same_as_scalar("noise 0", [](const BlendKernels& k, uint8_t* d, const uint8_t* s,
                                        int32_t n, std::mt19937&) {
        if (&k == &scalar())
            k.none(d, s, n); // the reference: no noise at all
        else
            k.noise(d, s, n, 0);
    });
}

// Every blended byte must come from some offset in -n .. n: random data
// through every kernel set, spans of every length, the fourth byte kept and
// transparent pixels untouched.
TEST(BlendKernels, NoiseStaysWithinTheAmplitude) {
    std::mt19937 rng(77);
    std::vector<const BlendKernels*> all = fast_kernels();
    all.push_back(&scalar());
    for (const BlendKernels* kernels : all)
        for (int amplitude : {1, 5, 100, 255})
            for (int32_t count = 0; count <= 40; ++count) {
                const std::vector<uint8_t> src = random_sprite(rng, static_cast<size_t>(count));
                const std::vector<uint8_t> before = random_bytes(rng, src.size());
                std::vector<uint8_t> after = before;
                kernels->noise(after.data(), src.data(), count, static_cast<uint8_t>(amplitude));
                for (size_t i = 0; i < src.size(); i += 4) {
                    ASSERT_EQ(after[i + 3], before[i + 3]) << kernels->name;
                    for (int c = 0; c < 3; ++c) {
                        bool reachable = false;
                        for (int r = -amplitude; r <= amplitude && !reachable; ++r) {
                            const int v = std::clamp(src[i + c] + r, 0, 255);
                            const int a = src[i + 3];
                            reachable = after[i + c] == ((before[i + c] * (256 - a) + v * a) >> 8);
                        }
                        ASSERT_TRUE(reachable) << kernels->name << " n " << amplitude << " count "
                                               << count << " byte " << i + c;
                    }
                }
            }
}

TEST(BlendKernels, FillMatchesTheRectangleReference) {
    std::mt19937 rng(99);
    for (const BlendKernels* kernels : fast_kernels()) {
        for (int round = 0; round < 400; ++round) {
            const int32_t count = static_cast<int32_t>(rng() % 80);
            const int32_t skew = static_cast<int32_t>(rng() % 4);
            const uint32_t colour = rng();
            const uint8_t b = colour >> 24, g = (colour >> 16) & 0xFF, r = (colour >> 8) & 0xFF;
            // Opacity 0 and 255 are the edges; the rest random.
            const uint8_t a = round % 3 == 0 ? 255 : round % 3 == 1 ? 0 : colour & 0xFF;
            std::vector<uint8_t> want = random_bytes(rng, (static_cast<size_t>(count) + 8) * 4);
            std::vector<uint8_t> got = want;
            sys::video::blend_span_scalar(want.data() + skew * 4, count, b, g, r, a);
            kernels->fill(got.data() + skew * 4, count, b, g, r, a);
            ASSERT_EQ(want, got) << kernels->name << " count " << count << " colour " << std::hex
                                 << colour << " a " << int{a};
        }
    }
}

// The noise numbers themselves, read back exactly: an opaque source byte of
// 128 over 255 lands as 128 + r. For every kernel set: only -n .. n, every
// value about equally often (a chi-square test far from its failure line: a
// correct generator fails it with a chance below 1e-12, an off-by-one or a
// biased mapping every time), and no byte repeating another at a fixed
// distance (lanes that shared a state would).
TEST(BlendKernels, NoiseIsUniformOverTheRange) {
    std::vector<const BlendKernels*> all = fast_kernels();
    all.push_back(&scalar());
    for (const BlendKernels* kernels : all) {
        for (int amplitude : {1, 2, 37, 127}) {
            const auto n = static_cast<uint8_t>(amplitude);
            const uint32_t span = 2u * n + 1u;
            const int32_t pixels = 64;
            const std::vector<uint8_t> src = [&] {
                std::vector<uint8_t> bytes;
                for (int32_t i = 0; i < pixels; ++i)
                    bytes.insert(bytes.end(), {128, 128, 128, 255});
                return bytes;
            }();
            std::vector<int> draws;
            while (draws.size() < span * 3000) {
                std::vector<uint8_t> dst(src.size(), 255);
                kernels->noise(dst.data(), src.data(), pixels, n);
                for (size_t i = 0; i < dst.size(); i += 4)
                    for (int c = 0; c < 3; ++c)
                        draws.push_back(dst[i + c] - 128 + amplitude);
            }
            std::vector<int64_t> histogram(span, 0);
            for (int v : draws) {
                ASSERT_GE(v, 0) << kernels->name << " n " << amplitude;
                ASSERT_LT(v, static_cast<int>(span)) << kernels->name << " n " << amplitude;
                ++histogram[v];
            }
            const double expected = static_cast<double>(draws.size()) / span;
            double chi2 = 0;
            for (int64_t seen : histogram)
                chi2 += (seen - expected) * (seen - expected) / expected;
            const double df = span - 1.0;
            EXPECT_LT(chi2, df + 10.0 * std::sqrt(2.0 * df) + 30.0)
                << kernels->name << " n " << amplitude;

            for (size_t distance = 1; distance <= 48; ++distance) {
                int64_t same = 0;
                for (size_t i = distance; i < draws.size(); ++i)
                    same += draws[i] == draws[i - distance];
                const double rate = static_cast<double>(same) / (draws.size() - distance);
                EXPECT_LT(rate, 1.0 / span + 0.05)
                    << kernels->name << " n " << amplitude << " distance " << distance;
            }
        }
    }
}

// The multiply-shift with rejection is exact: over all 65536 16-bit draws, the
// accepted ones give every value of 0 .. span - 1 equally often.
TEST(BlendKernels, NoiseMappingIsExactForEverySpan) {
    for (uint32_t span = 1; span <= 511; span += 2) {
        const uint32_t threshold = sys::video::noise_threshold(span);
        std::vector<uint32_t> hits(span, 0);
        for (uint32_t raw = 0; raw < 65536; ++raw) {
            const uint32_t product = raw * span;
            if ((product & 0xFFFFu) >= threshold)
                ++hits[product >> 16];
        }
        for (uint32_t value = 0; value < span; ++value)
            ASSERT_EQ(hits[value], hits[0]) << "span " << span << " value " << value;
        EXPECT_EQ(hits[0], 65536u / span) << "span " << span;
    }
}
