// SSE2 blend kernels: four pixels a step, each byte widened to a 16-bit lane.
// SSE2 is part of every x86-64 processor, so these need no run-time test.
#include "sys/video/blend.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include "sys/video/blend_noise.h"

namespace sys::video {

namespace {

inline __m128i load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store(void* p, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
inline __m128i words(int v) {
    return _mm_set1_epi16(static_cast<short>(v));
}

// Two widened pixels: each pixel's opacity (word 3) copied into its words
// 0 to 2, and 0 in word 3 so that the fourth byte keeps its value.
inline __m128i opacity_words(__m128i s) {
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_and_si128(a, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
}

// (d x (256 - a) + v x a) >> 8 per 16-bit lane, computed as
// d x 256 + (v - d) x a. Its true value lies in 0 .. 65280, so the modulo-2^16
// arithmetic of the lanes gives it exactly.
inline __m128i mix(__m128i d, __m128i v, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(v, d), a), _mm_slli_epi16(d, 8));
    return _mm_srli_epi16(t, 8);
}

// Four pixels whose opacity bytes are all 0 leave the destination as it is.
inline bool transparent(__m128i s) {
    const __m128i opacity = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(opacity, _mm_setzero_si128())) == 0xFFFF;
}

// clamp((s x l) >> 8, 0, 255) per lane with l in 0 .. 65280: the product's
// high word is non-zero exactly when the result exceeds 255.
inline __m128i luminate(__m128i s, __m128i l) {
    const __m128i high = _mm_mulhi_epu16(s, l);
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(s, l), 8);
    const __m128i over = _mm_andnot_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()), words(0xFF));
    return _mm_or_si128(low, over);
}

// Each adjustment turns a widened destination d and source s (two pixels)
// into the blended lanes.
struct None {
    __m128i operator()(__m128i d, __m128i s) const { return mix(d, s, opacity_words(s)); }
};

struct Alpha {
    __m128i k;
    __m128i operator()(__m128i d, __m128i s) const {
        return mix(d, s, _mm_srli_epi16(_mm_mullo_epi16(opacity_words(s), k), 8));
    }
};

template <int K> __m128i rotl(__m128i x) {
    return _mm_or_si128(_mm_slli_epi32(x, K), _mm_srli_epi32(x, 32 - K));
}

// One xoshiro128** step of four lanes; x 5 and x 9 as shifts and adds.
__m128i xoshiro_next(__m128i (&s)[4]) {
    const __m128i times5 = _mm_add_epi32(_mm_slli_epi32(s[1], 2), s[1]);
    const __m128i rotated = rotl<7>(times5);
    const __m128i result = _mm_add_epi32(_mm_slli_epi32(rotated, 3), rotated);
    const __m128i t = _mm_slli_epi32(s[1], 9);
    s[2] = _mm_xor_si128(s[2], s[0]);
    s[3] = _mm_xor_si128(s[3], s[1]);
    s[1] = _mm_xor_si128(s[1], s[2]);
    s[0] = _mm_xor_si128(s[0], s[3]);
    s[2] = _mm_xor_si128(s[2], t);
    s[3] = rotl<11>(s[3]);
    return result;
}

// Random offsets for two widened pixels: one step of lanes 0 to 3 of the
// thread's generators gives eight 16-bit draws, each mapped onto 0 .. 2n.
// The state lives in registers for the length of one span.
struct Noise {
    __m128i state[4];
    __m128i span, threshold, n;
    uint32_t span32, threshold32;

    Noise(const NoiseLanes& lanes, uint8_t amplitude)
        : span(words(2 * amplitude + 1)), threshold(words(noise_threshold(2u * amplitude + 1u))),
          n(words(amplitude)), span32(2u * amplitude + 1u), threshold32(noise_threshold(span32)) {
        for (int w = 0; w < 4; ++w)
            state[w] = load(&lanes.s[w][0]);
    }
    void save(NoiseLanes& lanes) const {
        for (int w = 0; w < 4; ++w)
            store(&lanes.s[w][0], state[w]);
    }

    // Eight draws in 0 .. 2n. Draws in the uneven tail (low word below the
    // threshold, at most one in 128) are redrawn one by one.
    __m128i offsets() {
        const __m128i raw = xoshiro_next(state);
        const __m128i low = _mm_mullo_epi16(raw, span);
        // low >= threshold (unsigned) exactly when threshold - low saturates to 0.
        const __m128i accepted =
            _mm_cmpeq_epi16(_mm_subs_epu16(threshold, low), _mm_setzero_si128());
        if (_mm_movemask_epi8(accepted) == 0xFFFF)
            return _mm_mulhi_epu16(raw, span);
        alignas(16) uint16_t draws[8];
        store(draws, raw);
        for (uint16_t& draw : draws)
            draw = noise_accept(draw, span32, threshold32);
        return load(draws);
    }

    __m128i operator()(__m128i d, __m128i s) {
        // s + offset (at most 765) less n, stopping at 0, then at most 255.
        const __m128i v = _mm_min_epi16(_mm_subs_epu16(_mm_add_epi16(s, offsets()), n), words(255));
        return mix(d, v, opacity_words(s));
    }
};

struct Luminance {
    __m128i l;
    __m128i operator()(__m128i d, __m128i s) const {
        return mix(d, luminate(s, l), opacity_words(s));
    }
};

// Factors 0 to 256 only darken: s x l stays within 16 bits and its high byte
// is the result, with nothing to clamp.
struct Darken {
    __m128i l;
    __m128i operator()(__m128i d, __m128i s) const {
        return mix(d, _mm_srli_epi16(_mm_mullo_epi16(s, l), 8), opacity_words(s));
    }
};

// Callers clip: `count` pixels of dst and src. Returns how many pixels were
// done (a multiple of four); the caller finishes the rest.
template <class Adjust>
int32_t blend_quads(uint8_t* dst, const uint8_t* src, int32_t count, Adjust&& adjust) {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + 4 * i);
        if (transparent(s))
            continue;
        const __m128i d = load(dst + 4 * i);
        const __m128i low = adjust(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i high = adjust(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        store(dst + 4 * i, _mm_packus_epi16(low, high));
    }
    return i;
}

void none_sse2(uint8_t* dst, const uint8_t* src, int32_t count) {
    const int32_t done = blend_quads(dst, src, count, None{});
    scalar_kernels().none(dst + 4 * done, src + 4 * done, count - done);
}

void alpha_sse2(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t k) {
    const int32_t done = blend_quads(dst, src, count, Alpha{words(k)});
    scalar_kernels().alpha(dst + 4 * done, src + 4 * done, count - done, k);
}

void noise_sse2(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t n) {
    NoiseLanes& lanes = noise_lanes();
    Noise noise(lanes, n);
    const int32_t done = blend_quads(dst, src, count, noise);
    noise.save(lanes);
    scalar_kernels().noise(dst + 4 * done, src + 4 * done, count - done, n);
}

void luminance_sse2(uint8_t* dst, const uint8_t* src, int32_t count, int32_t l) {
    const __m128i factor = words(luminance_factor_16(l));
    const int32_t done = l >= 0 && l <= 256 ? blend_quads(dst, src, count, Darken{factor})
                                            : blend_quads(dst, src, count, Luminance{factor});
    scalar_kernels().luminance(dst + 4 * done, src + 4 * done, count - done, l);
}

// d x (256 - a) + c x a with the colour's share precomputed; word 3 keeps
// the fourth byte (x 256 then >> 8).
void fill_sse2(uint8_t* dst, int32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    const auto w = [](uint32_t v) { return static_cast<short>(v); };
    const uint32_t keep = 256u - a;
    const __m128i keeps =
        _mm_set_epi16(w(256), w(keep), w(keep), w(keep), w(256), w(keep), w(keep), w(keep));
    const __m128i shares =
        _mm_set_epi16(0, w(r * a), w(g * a), w(b * a), 0, w(r * a), w(g * a), w(b * a));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = load(dst + 4 * i);
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keeps), shares), 8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keeps), shares), 8);
        store(dst + 4 * i, _mm_packus_epi16(low, high));
    }
    scalar_kernels().fill(dst + 4 * i, count - i, b, g, r, a);
}

const BlendKernels kSse2 = {
    .name = "sse2",
    .none = none_sse2,
    .alpha = alpha_sse2,
    .noise = noise_sse2,
    .luminance = luminance_sse2,
    .fill = fill_sse2,
};

} // namespace

const BlendKernels* sse2_kernels() {
    return &kSse2;
}

} // namespace sys::video

#else

namespace sys::video {
const BlendKernels* sse2_kernels() {
    return nullptr;
}
} // namespace sys::video

#endif
