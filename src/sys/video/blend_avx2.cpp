// AVX2 blend kernels: eight pixels a step in two registers of four widened
// pixels. The functions carry their own target attribute, so this file builds
// with the project's flags and its code only runs where the processor has
// AVX2 (avx2_kernels() is null elsewhere).
#include "sys/video/blend.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "sys/video/blend_noise.h"

#define AVX2 __attribute__((target("avx2")))

namespace sys::video {

namespace {

AVX2 inline __m256i load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
AVX2 inline void store(void* p, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}
AVX2 inline __m256i words(int v) {
    return _mm256_set1_epi16(static_cast<short>(v));
}

// Four widened pixels: each pixel's opacity in its words 0 to 2, and 0 in
// word 3 so that the fourth byte keeps its value.
AVX2 inline __m256i opacity_words(__m256i s) {
    const __m256i pick =
        _mm256_setr_epi8(6, -1, 6, -1, 6, -1, -1, -1, 14, -1, 14, -1, 14, -1, -1, -1, 6, -1, 6, -1,
                         6, -1, -1, -1, 14, -1, 14, -1, 14, -1, -1, -1);
    return _mm256_shuffle_epi8(s, pick);
}

// (d x (256 - a) + v x a) >> 8 per 16-bit lane as d x 256 + (v - d) x a,
// whose true value (0 .. 65280) survives the lanes' modulo-2^16 arithmetic.
AVX2 inline __m256i mix(__m256i d, __m256i v, __m256i a) {
    const __m256i t =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(v, d), a), _mm256_slli_epi16(d, 8));
    return _mm256_srli_epi16(t, 8);
}

// clamp((s x l) >> 8, 0, 255) per lane with l in 0 .. 65280: the product's
// high word is non-zero exactly when the result exceeds 255.
AVX2 inline __m256i luminate(__m256i s, __m256i l) {
    const __m256i high = _mm256_mulhi_epu16(s, l);
    const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(s, l), 8);
    const __m256i over =
        _mm256_andnot_si256(_mm256_cmpeq_epi16(high, _mm256_setzero_si256()), words(0xFF));
    return _mm256_or_si256(low, over);
}

// Each adjustment turns widened destination and source lanes (four pixels)
// into the blended lanes.
struct None {
    AVX2 __m256i operator()(__m256i d, __m256i s) const { return mix(d, s, opacity_words(s)); }
};

struct Alpha {
    __m256i k;
    AVX2 __m256i operator()(__m256i d, __m256i s) const {
        return mix(d, s, _mm256_srli_epi16(_mm256_mullo_epi16(opacity_words(s), k), 8));
    }
};

template <int K> AVX2 inline __m256i rotl(__m256i x) {
    return _mm256_or_si256(_mm256_slli_epi32(x, K), _mm256_srli_epi32(x, 32 - K));
}

// One xoshiro128** step of all eight lanes; x 5 and x 9 as shifts and adds.
AVX2 inline __m256i xoshiro_next(__m256i (&s)[4]) {
    const __m256i times5 = _mm256_add_epi32(_mm256_slli_epi32(s[1], 2), s[1]);
    const __m256i rotated = rotl<7>(times5);
    const __m256i result = _mm256_add_epi32(_mm256_slli_epi32(rotated, 3), rotated);
    const __m256i t = _mm256_slli_epi32(s[1], 9);
    s[2] = _mm256_xor_si256(s[2], s[0]);
    s[3] = _mm256_xor_si256(s[3], s[1]);
    s[1] = _mm256_xor_si256(s[1], s[2]);
    s[0] = _mm256_xor_si256(s[0], s[3]);
    s[2] = _mm256_xor_si256(s[2], t);
    s[3] = rotl<11>(s[3]);
    return result;
}

// Random offsets for four widened pixels: one step of the thread's eight
// generators gives sixteen 16-bit draws, each mapped onto 0 .. 2n. Only the
// colour words use theirs, so the opacity words' draws of three steps are
// gathered into the offsets of every fourth call instead of being wasted.
// The state lives in registers for the length of one span.
struct Noise {
    __m256i state[4];
    __m256i span, threshold, n;
    uint32_t span32, threshold32;
    __m256i gathered = _mm256_setzero_si256();
    int phase = 0;

    AVX2 Noise(const NoiseLanes& lanes, uint8_t amplitude)
        : span(words(2 * amplitude + 1)), threshold(words(noise_threshold(2u * amplitude + 1u))),
          n(words(amplitude)), span32(2u * amplitude + 1u), threshold32(noise_threshold(span32)) {
        for (int w = 0; w < 4; ++w)
            state[w] = load(lanes.s[w]);
    }
    AVX2 void save(NoiseLanes& lanes) const {
        for (int w = 0; w < 4; ++w)
            store(lanes.s[w], state[w]);
    }

    // Sixteen draws in 0 .. 2n. Draws in the uneven tail (low word below the
    // threshold, at most one in 128) are redrawn one by one.
    AVX2 __m256i offsets() {
        const __m256i raw = xoshiro_next(state);
        const __m256i low = _mm256_mullo_epi16(raw, span);
        // low >= threshold (unsigned) exactly when threshold - low saturates to 0.
        const __m256i accepted =
            _mm256_cmpeq_epi16(_mm256_subs_epu16(threshold, low), _mm256_setzero_si256());
        if (_mm256_movemask_epi8(accepted) == -1)
            return _mm256_mulhi_epu16(raw, span);
        alignas(32) uint16_t draws[16];
        store(draws, raw);
        for (uint16_t& draw : draws)
            draw = noise_accept(draw, span32, threshold32);
        return load(draws);
    }

    // Word 3 of every pixel of a fresh step goes to word `phase` of the
    // gathered offsets; after three steps those are complete.
    AVX2 __m256i next_offsets() {
        if (phase == 3) {
            phase = 0;
            return gathered;
        }
        const __m256i fresh = offsets();
        switch (phase++) {
        case 0:
            gathered = _mm256_srli_epi64(fresh, 48);
            break;
        case 1:
            gathered = _mm256_or_si256(gathered, _mm256_and_si256(_mm256_srli_epi64(fresh, 32),
                                                                  _mm256_set1_epi64x(0xFFFF0000)));
            break;
        default:
            gathered =
                _mm256_or_si256(gathered, _mm256_and_si256(_mm256_srli_epi64(fresh, 16),
                                                           _mm256_set1_epi64x(0xFFFF00000000)));
            break;
        }
        return fresh;
    }

    AVX2 __m256i operator()(__m256i d, __m256i s) {
        // s + offset (at most 765) less n, stopping at 0, then at most 255.
        const __m256i v =
            _mm256_min_epu16(_mm256_subs_epu16(_mm256_add_epi16(s, next_offsets()), n), words(255));
        return mix(d, v, opacity_words(s));
    }
};

struct Luminance {
    __m256i l;
    AVX2 __m256i operator()(__m256i d, __m256i s) const {
        return mix(d, luminate(s, l), opacity_words(s));
    }
};

// Factors 0 to 256 only darken: s x l stays within 16 bits and its high byte
// is the result, with nothing to clamp.
struct Darken {
    __m256i l;
    AVX2 __m256i operator()(__m256i d, __m256i s) const {
        return mix(d, _mm256_srli_epi16(_mm256_mullo_epi16(s, l), 8), opacity_words(s));
    }
};

// Callers clip: `count` pixels of dst and src. Returns how many pixels were
// done (a multiple of eight); the caller finishes the rest.
template <class Adjust>
AVX2 int32_t blend_octets(uint8_t* dst, const uint8_t* src, int32_t count, Adjust&& adjust) {
    const __m256i opacity = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = load(src + 4 * i);
        // Eight transparent pixels leave the destination as it is.
        if (_mm256_testz_si256(s, opacity))
            continue;
        const __m256i d = load(dst + 4 * i);
        const __m256i s0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(s));
        const __m256i s1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(s, 1));
        const __m256i d0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(d));
        const __m256i d1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(d, 1));
        const __m256i packed = _mm256_packus_epi16(adjust(d0, s0), adjust(d1, s1));
        // The pack interleaves the 128-bit halves; put the pixels back in order.
        store(dst + 4 * i, _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return i;
}

// The last few pixels of a span go to the SSE2 kernels (and their scalar tail).
AVX2 void none_avx2(uint8_t* dst, const uint8_t* src, int32_t count) {
    const int32_t done = blend_octets(dst, src, count, None{});
    sse2_kernels()->none(dst + 4 * done, src + 4 * done, count - done);
}

AVX2 void alpha_avx2(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t k) {
    const int32_t done = blend_octets(dst, src, count, Alpha{words(k)});
    sse2_kernels()->alpha(dst + 4 * done, src + 4 * done, count - done, k);
}

AVX2 void noise_avx2(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t n) {
    NoiseLanes& lanes = noise_lanes();
    Noise noise(lanes, n);
    const int32_t done = blend_octets(dst, src, count, noise);
    // Saved before the tail: the SSE2 kernels go on with the same lanes.
    noise.save(lanes);
    sse2_kernels()->noise(dst + 4 * done, src + 4 * done, count - done, n);
}

AVX2 void luminance_avx2(uint8_t* dst, const uint8_t* src, int32_t count, int32_t l) {
    const __m256i factor = words(luminance_factor_16(l));
    const int32_t done = l >= 0 && l <= 256 ? blend_octets(dst, src, count, Darken{factor})
                                            : blend_octets(dst, src, count, Luminance{factor});
    sse2_kernels()->luminance(dst + 4 * done, src + 4 * done, count - done, l);
}

// d x (256 - a) + c x a with the colour's share precomputed; word 3 keeps the
// fourth byte (x 256 then >> 8). Widening within each 128-bit half and packing
// back the same way keeps the pixel order.
AVX2 void fill_avx2(uint8_t* dst, int32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    const auto w = [](uint32_t v) { return static_cast<short>(v); };
    const uint32_t keep = 256u - a;
    const __m128i keeps128 =
        _mm_set_epi16(w(256), w(keep), w(keep), w(keep), w(256), w(keep), w(keep), w(keep));
    const __m128i shares128 =
        _mm_set_epi16(0, w(r * a), w(g * a), w(b * a), 0, w(r * a), w(g * a), w(b * a));
    const __m256i keeps = _mm256_broadcastsi128_si256(keeps128);
    const __m256i shares = _mm256_broadcastsi128_si256(shares128);
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = load(dst + 4 * i);
        const __m256i low = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keeps), shares), 8);
        const __m256i high = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keeps), shares), 8);
        store(dst + 4 * i, _mm256_packus_epi16(low, high));
    }
    sse2_kernels()->fill(dst + 4 * i, count - i, b, g, r, a);
}

const BlendKernels kAvx2 = {
    .name = "avx2",
    .none = none_avx2,
    .alpha = alpha_avx2,
    .noise = noise_avx2,
    .luminance = luminance_avx2,
    .fill = fill_avx2,
};

} // namespace

const BlendKernels* avx2_kernels() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kAvx2 : nullptr;
}

} // namespace sys::video

#else

namespace sys::video {
const BlendKernels* avx2_kernels() {
    return nullptr;
}
} // namespace sys::video

#endif
