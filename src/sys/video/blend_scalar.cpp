// The plain scalar blend kernels: one pixel at a time, straight from the
// formulas. They are the reference the SIMD kernels are checked against and
// the fallback on processors without them.
#include "sys/video/blend.h"

#include "sys/random.h"
#include "sys/video/geom.h"

namespace sys::video {

namespace {

// Callers clip: every kernel below walks exactly `count` pixels.

void none_scalar(uint8_t* dst, const uint8_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
        const uint32_t a = src[3];
        for (int c = 0; c < 3; ++c)
            dst[c] = mix_byte(dst[c], src[c], a);
    }
}

void alpha_scalar(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t k) {
    for (int32_t i = 0; i < count; ++i, dst += 4, src += 4)
        alpha_pixel(dst, src, k);
}

// pcg32's bounded draw rejects the uneven tail of its range, so every one of
// the 2n + 1 values is equally likely.
void noise_scalar(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t n) {
    pcg32& rng = random::thread_rng();
    const uint32_t span = 2u * n + 1u;
    for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
        const uint32_t a = src[3];
        if (a == 0)
            continue;
        for (int c = 0; c < 3; ++c) {
            const int32_t r = static_cast<int32_t>(rng(span)) - n;
            dst[c] = mix_byte(dst[c], noise_byte(src[c], r), a);
        }
    }
}

void luminance_scalar(uint8_t* dst, const uint8_t* src, int32_t count, int32_t l) {
    for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
        const uint32_t a = src[3];
        for (int c = 0; c < 3; ++c)
            dst[c] = mix_byte(dst[c], luminate_byte(src[c], l), a);
    }
}

const BlendKernels kScalar = {
    .name = "scalar",
    .none = none_scalar,
    .alpha = alpha_scalar,
    .noise = noise_scalar,
    .luminance = luminance_scalar,
    .fill = blend_span_scalar,
};

} // namespace

const BlendKernels& scalar_kernels() {
    return kScalar;
}

} // namespace sys::video
