// Images: the blend arithmetic of every adjustment, clipping, the serial and
// parallel paths, noise statistics, resampling, PNG decoding against a
// reference, and the facade's centre-origin draws.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "facade_fixture.h"
#include "sys/video/image.h"
#include "temp_folder.h"

using sys::video::Adjustment;
using sys::video::draw_image_adjusted;
using sys::video::Framebuffer;
using sys::video::Image;

namespace fs = std::filesystem;

namespace {

using Pixel = std::array<uint8_t, 4>; // blue, green, red, opacity

Image filled(int32_t w, int32_t h, Pixel p) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < w * h; ++i)
        bytes.insert(bytes.end(), p.begin(), p.end());
    return Image::make(std::move(bytes), w, h);
}

Image random_image(std::mt19937& rng, int32_t w, int32_t h) {
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(rng());
    return Image::make(std::move(bytes), w, h);
}

Framebuffer random_frame(std::mt19937& rng, int32_t w, int32_t h, bool parallel) {
    Framebuffer fb = Framebuffer::make(w, h, parallel);
    for (auto& byte : fb.pixels)
        byte = static_cast<uint8_t>(rng());
    return fb;
}

Pixel pixel_at(const Framebuffer& fb, int32_t x, int32_t y) {
    const uint8_t* p = fb.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The formulas written out once more, independently of the drawing code.
uint8_t ref_mix(int d, int v, int a) {
    return static_cast<uint8_t>((d * (256 - a) + v * a) >> 8);
}

uint8_t ref_adjusted(int s, Adjustment adj) {
    if (adj.kind == Adjustment::Kind::Luminance) {
        const int64_t v = (int64_t{s} * adj.value) >> 8;
        return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return static_cast<uint8_t>(s); // None, Alpha, and Noise with 0
}

// Draws pixel by pixel with a bounds test on each: no clipping arithmetic.
void reference_draw(Framebuffer& fb, const Image& image, int32_t x, int32_t y, Adjustment adj) {
    for (int32_t j = 0; j < image.height(); ++j)
        for (int32_t i = 0; i < image.width(); ++i) {
            const int64_t fx = int64_t{x} + i, fy = int64_t{y} + j;
            if (fx < 0 || fy < 0 || fx >= fb.width || fy >= fb.height)
                continue;
            const uint8_t* s = image.row(j) + i * 4;
            uint8_t* d = fb.row(static_cast<int32_t>(fy)) + fx * 4;
            int a = s[3];
            if (adj.kind == Adjustment::Kind::Alpha)
                a = (a * adj.value) >> 8;
            for (int c = 0; c < 3; ++c)
                d[c] = ref_mix(d[c], ref_adjusted(s[c], adj), a);
        }
}

// One source pixel over one framebuffer colour: the pixel repeated 23 times
// so that the wide, narrow and single-pixel steps of the kernels all take
// part; every copy must agree, and the fourth byte must stay.
Pixel blend_one(Pixel src, Pixel dst, Adjustment adj) {
    constexpr int32_t kWide = 23;
    Framebuffer fb = Framebuffer::make(kWide, 1, false);
    for (int32_t x = 0; x < kWide; ++x)
        std::copy(dst.begin(), dst.end(), fb.row(0) + x * 4);
    draw_image_adjusted(fb, filled(kWide, 1, src), 0, 0, adj);
    for (int32_t x = 1; x < kWide; ++x)
        EXPECT_EQ(pixel_at(fb, x, 0), pixel_at(fb, 0, 0)) << "pixel " << x;
    EXPECT_EQ(pixel_at(fb, 0, 0)[3], dst[3]) << "the fourth byte is never written";
    return pixel_at(fb, 0, 0);
}

struct FormulaCase {
    const char* what;
    Pixel src;
    Pixel dst;
    int32_t parameter;
    Pixel want;
};

void expect_formula(Adjustment (*make)(int32_t), const std::vector<FormulaCase>& cases) {
    for (const FormulaCase& c : cases)
        EXPECT_EQ(blend_one(c.src, c.dst, make(c.parameter)), c.want) << c.what;
}

Adjustment make_none(int32_t) {
    return Adjustment::None();
}
Adjustment make_alpha(int32_t k) {
    return Adjustment::Alpha(static_cast<uint8_t>(k));
}
Adjustment make_noise(int32_t n) {
    return Adjustment::Noise(static_cast<uint8_t>(n));
}
Adjustment make_luminance(int32_t l) {
    return Adjustment::Luminance(l);
}

} // namespace

// ---- The blend arithmetic -------------------------------------------------

TEST(ImageBlend, None) {
    expect_formula(
        make_none,
        {
            {"opaque white over black", {255, 255, 255, 255}, {0, 0, 0, 9}, 0, {254, 254, 254, 9}},
            {"white over white", {255, 255, 255, 255}, {255, 255, 255, 9}, 0, {255, 255, 255, 9}},
            {"transparent changes nothing", {255, 0, 255, 0}, {200, 17, 3, 9}, 0, {200, 17, 3, 9}},
            {"half opacity", {100, 50, 0, 128}, {0, 200, 255, 9}, 0, {50, 125, 127, 9}},
            {"opacity 1", {255, 255, 255, 1}, {0, 0, 0, 9}, 0, {0, 0, 0, 9}},
        });
}

TEST(ImageBlend, Alpha) {
    expect_formula(
        make_alpha,
        {
            // a' = (255 x 255) >> 8 = 254, then (255 x 254) >> 8 = 253.
            {"k 255 uses 254", {255, 255, 255, 255}, {0, 0, 0, 9}, 255, {253, 253, 253, 9}},
            {"k 0 draws nothing", {255, 255, 255, 255}, {10, 20, 30, 9}, 0, {10, 20, 30, 9}},
            {"k 128 halves", {200, 200, 200, 255}, {0, 0, 0, 9}, 128, {99, 99, 99, 9}},
            {"transparent stays so", {255, 255, 255, 0}, {10, 20, 30, 9}, 255, {10, 20, 30, 9}},
            {"scaled opacity 0", {255, 255, 255, 1}, {10, 20, 30, 9}, 255, {10, 20, 30, 9}},
        });
}

TEST(ImageBlend, Luminance) {
    expect_formula(
        make_luminance,
        {
            {"256 is None", {255, 255, 255, 255}, {0, 0, 0, 9}, 256, {254, 254, 254, 9}},
            {"0 blends black", {255, 255, 255, 128}, {200, 200, 200, 9}, 0, {100, 100, 100, 9}},
            // 100 -> 200, 200 -> 255 (clamped); then x 255 >> 8 over black.
            {"512 doubles up to 255", {100, 200, 127, 255}, {0, 0, 0, 9}, 512, {199, 254, 253, 9}},
            {"negative gives black", {255, 255, 255, 255}, {200, 200, 200, 9}, -256, {0, 0, 0, 9}},
            {"128 halves", {201, 3, 0, 255}, {0, 0, 0, 9}, 128, {99, 0, 0, 9}},
            {"largest factor", {1, 0, 255, 255}, {0, 0, 0, 9}, INT32_MAX, {254, 0, 254, 9}},
            {"smallest factor", {1, 0, 255, 255}, {50, 50, 50, 9}, INT32_MIN, {0, 0, 0, 9}},
            {"transparent", {255, 255, 255, 0}, {10, 20, 30, 9}, 512, {10, 20, 30, 9}},
        });
}

TEST(ImageBlend, NoiseZeroIsNone) {
    expect_formula(
        make_noise,
        {
            {"opaque white over black", {255, 255, 255, 255}, {0, 0, 0, 9}, 0, {254, 254, 254, 9}},
            {"half opacity", {100, 50, 0, 128}, {0, 200, 255, 9}, 0, {50, 125, 127, 9}},
            {"transparent", {255, 0, 255, 0}, {200, 17, 3, 9}, 0, {200, 17, 3, 9}},
        });
}

// A transparent picture leaves the frame as it was under every adjustment,
// noise at full amplitude included.
TEST(ImageBlend, TransparentChangesNothingUnderAnyAdjustment) {
    std::mt19937 rng(5);
    Image image = random_image(rng, 37, 9);
    for (size_t i = 3; i < image.pixels().size(); i += 4)
        image.pixels()[i] = 0;
    const Framebuffer before = random_frame(rng, 40, 10, false);
    for (Adjustment adj : {Adjustment::None(), Adjustment::Alpha(255), Adjustment::Noise(255),
                           Adjustment::Luminance(9999)}) {
        Framebuffer fb = before;
        draw_image_adjusted(fb, image, 1, 1, adj);
        EXPECT_EQ(fb.pixels, before.pixels) << static_cast<int>(adj.kind);
    }
}

// ---- Noise ----------------------------------------------------------------

// Opaque 100 with n = 3 over black: v is uniform over 97 .. 103 and lands as
// (v x 255) >> 8 = v - 1, so all seven results 96 .. 102 appear, each about
// a seventh of the time, and nothing else.
TEST(ImageNoise, StaysInRangeAndCoversItEvenly) {
    Framebuffer fb = Framebuffer::make(64, 64, false);
    fb.clear();
    draw_image_adjusted(fb, filled(64, 64, {100, 100, 100, 255}), 0, 0, Adjustment::Noise(3));
    std::array<int, 256> counts{};
    for (size_t i = 0; i < fb.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            ++counts[fb.pixels[i + c]];
        ASSERT_EQ(fb.pixels[i + 3], 0) << "the fourth byte is never written";
    }
    const int total = 64 * 64 * 3;
    for (int v = 0; v < 256; ++v) {
        if (v < 96 || v > 102) {
            EXPECT_EQ(counts[v], 0) << v;
            continue;
        }
        EXPECT_NEAR(counts[v], total / 7.0, total * 0.03) << v;
    }
}

// With n = 255 a byte of 0 can become 255 and a byte of 255 can become 0.
TEST(ImageNoise, FullAmplitudeReachesBothEnds) {
    for (uint8_t source : {uint8_t{0}, uint8_t{255}}) {
        Framebuffer fb = Framebuffer::make(64, 64, false);
        fb.clear();
        draw_image_adjusted(fb, filled(64, 64, {source, source, source, 255}), 0, 0,
                            Adjustment::Noise(255));
        int lowest = 255, highest = 0;
        for (size_t i = 0; i < fb.pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c) {
                lowest = std::min<int>(lowest, fb.pixels[i + c]);
                highest = std::max<int>(highest, fb.pixels[i + c]);
            }
        // v = 0 lands as 0 and v = 255 as 254 over black.
        EXPECT_EQ(lowest, 0) << int{source};
        EXPECT_EQ(highest, 254) << int{source};
    }
}

// ---- Clipping -------------------------------------------------------------

TEST(ImageClip, TenByTenAtMinusThreeMinusTwo) {
    std::vector<uint8_t> bytes;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            bytes.insert(bytes.end(), {uint8_t(i * 20 + 1), uint8_t(j * 20 + 1), 255, 255});
    const Image image = Image::make(std::move(bytes), 10, 10);
    Framebuffer fb = Framebuffer::make(16, 12, false);
    fb.clear();
    draw_image_adjusted(fb, image, -3, -2, Adjustment::None());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Image columns 3 to 9 and rows 2 to 9 land on columns 0 to 6 and rows 0 to 7.
            const bool inside = x <= 6 && y <= 7;
            const Pixel want = inside ? Pixel{ref_mix(0, (x + 3) * 20 + 1, 255),
                                              ref_mix(0, (y + 2) * 20 + 1, 255), 254, 0}
                                      : Pixel{0, 0, 0, 0};
            EXPECT_EQ(pixel_at(fb, x, y), want) << x << "," << y;
        }
}

// Every position, near or far off every edge, gives the bytes of a
// pixel-by-pixel reference draw; a picture just off an edge draws nothing.
TEST(ImageClip, MatchesAPerPixelReferenceAtEveryPosition) {
    std::mt19937 rng(11);
    const Image image = random_image(rng, 37, 13);
    const int32_t W = 50, H = 20;
    const std::array<int32_t, 2> positions[] = {
        {-3, -2},  {0, 0},         {13, 7},        {W - 37, H - 13}, {W - 5, H - 3}, {-36, -12},
        {-37, 0},  {W, 0},         {0, -13},       {0, H},           {-1, 19},       {-20, 5},
        {45, -10}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, 3},   {2, INT32_MAX},
    };
    for (Adjustment adj : {Adjustment::None(), Adjustment::Alpha(200), Adjustment::Noise(0),
                           Adjustment::Luminance(300)}) {
        for (const auto& [x, y] : positions) {
            Framebuffer got = random_frame(rng, W, H, false);
            Framebuffer want = got;
            draw_image_adjusted(got, image, x, y, adj);
            reference_draw(want, image, x, y, adj);
            ASSERT_EQ(got.pixels, want.pixels)
                << "at " << x << "," << y << " adjustment " << static_cast<int>(adj.kind);
        }
    }
    // The ones off an edge really change nothing (the reference agrees trivially).
    for (const auto& [x, y] :
         {std::array{-37, 0}, std::array{W, 0}, std::array{0, -13}, std::array{0, H}}) {
        Framebuffer fb = random_frame(rng, W, H, false);
        const Framebuffer before = fb;
        draw_image_adjusted(fb, image, x, y, Adjustment::None());
        EXPECT_EQ(fb.pixels, before.pixels) << x << "," << y;
    }
}

// ---- Serial and parallel --------------------------------------------------

TEST(ImageParallel, GivesTheSerialBytes) {
    std::mt19937 rng(3);
    Framebuffer serial = random_frame(rng, 1920, 1080, false);
    Framebuffer parallel = serial;
    parallel.parallel = true;
    const Framebuffer before = serial;
    // Large enough to be split over the pool, and a small one that is not.
    const Image large = random_image(rng, 700, 400);
    const Image small = random_image(rng, 64, 64);
    for (Adjustment adj : {Adjustment::None(), Adjustment::Alpha(77), Adjustment::Noise(0),
                           Adjustment::Luminance(700), Adjustment::Luminance(-5)}) {
        for (Framebuffer* fb : {&serial, &parallel}) {
            draw_image_adjusted(*fb, large, -100, 900, adj);
            draw_image_adjusted(*fb, large, 1500, -30, adj);
            draw_image_adjusted(*fb, small, 300, 300, adj);
        }
    }
    EXPECT_NE(serial.pixels, before.pixels);
    EXPECT_EQ(serial.pixels, parallel.pixels);
}

// ---- Resampling -----------------------------------------------------------

TEST(ImageScale, ResamplesWithFixedPointWeights) {
    struct Case {
        const char* what;
        std::vector<uint8_t> channel; // one channel of a W x 1 (or 1 x W) source
        int32_t to;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        // Positions 0.0, 0.5, 1.0, 1.5.
        {"2 to 4", {0, 255}, 4, {0, 126, 253, 253}},
        {"2 to 4, falling", {255, 0}, 4, {253, 127, 0, 0}},
        {"same size darkens", {255, 128, 0}, 3, {253, 127, 0}},
        // Positions are summed step by step: the seventh is 0.999..., not 1.0,
        // so it takes weight 254 of the second pixel (252), not the pixel itself (253).
        {"accumulated positions",
         {0, 255},
         12,
         {0, 41, 84, 126, 168, 210, 252, 253, 253, 253, 253, 253}},
        {"shrink", {0, 100, 200, 255}, 2, {0, 198}},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<int32_t>(c.channel.size());
        std::vector<uint8_t> bytes;
        for (uint8_t v : c.channel)
            bytes.insert(bytes.end(), {v, uint8_t(255 - v), 255, 255});
        const Image across = Image::make(bytes, n, 1);
        const Image down = Image::make(bytes, 1, n);
        const Image wide = across.scaled_to_dims(c.to, 1);
        const Image tall = down.scaled_to_dims(1, c.to);
        ASSERT_EQ(wide.width(), c.to);
        ASSERT_EQ(tall.height(), c.to);
        for (int32_t i = 0; i < c.to; ++i) {
            EXPECT_EQ(wide.pixels()[i * 4], c.want[i]) << c.what << " across " << i;
            EXPECT_EQ(tall.pixels()[i * 4], c.want[i]) << c.what << " down " << i;
            EXPECT_EQ(wide.pixels()[i * 4 + 3], 253) << c.what << " opacity is resampled too";
        }
    }
}

TEST(ImageScale, TwoDimensionsAndEmptySizes) {
    // 2 x 2 to 4 x 4, channel 0 of the source being 0 255 / 255 255: the
    // bilinear blend of both directions (computed by hand from the formula).
    const Image square = Image::make({0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}, 2, 2);
    const Image up = square.scaled_to_dims(4, 4);
    const std::array<std::array<uint8_t, 4>, 4> want = {{
        {0, 126, 253, 253},
        {126, 189, 253, 253},
        {253, 253, 253, 253},
        {253, 253, 253, 253},
    }};
    for (int32_t y = 0; y < 4; ++y) {
        const uint8_t* row = up.row(y);
        EXPECT_EQ((std::array{row[0], row[4], row[8], row[12]}), want[y]) << "row " << y;
    }
    const Image unchanged = square.scaled_to_dims(2, 2);
    EXPECT_EQ(square.pixels()[4], 255) << "the source is left alone";
    EXPECT_EQ(unchanged.pixels()[4], 253);

    EXPECT_TRUE(square.scaled_to_dims(0, 5).pixels().empty());
    EXPECT_TRUE(square.scaled_to_dims(5, 0).pixels().empty());
    EXPECT_EQ(square.scaled_to_dims(-3, 5).width(), 0);
    // An empty source has nothing to sample: transparent black of the asked size.
    const Image from_empty = Image::make({}, 0, 0).scaled_to_dims(3, 2);
    EXPECT_EQ(from_empty.pixels(), std::vector<uint8_t>(3 * 2 * 4, 0));
}

// ---- PNG decoding ---------------------------------------------------------

namespace {

const fs::path kSuite = fs::path(VELTHORN_TESTDATA_DIR) / "pngsuite";

std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Res<Image> decode_file(const std::string& name) {
    return Image::decode(file_bytes(kSuite / name));
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

// Every colour type and bit depth decodes to the same pixels interlaced or not.
TEST(ImagePng, EveryBasicImageEqualsItsInterlacedTwin) {
    int pairs = 0;
    for (const auto& entry : fs::directory_iterator(kSuite)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("basn"))
            continue;
        const std::string twin = "basi" + name.substr(4);
        Res<Image> plain = decode_file(name), interlaced = decode_file(twin);
        ASSERT_TRUE(plain) << name << ": " << plain.error();
        ASSERT_TRUE(interlaced) << twin << ": " << interlaced.error();
        EXPECT_EQ(plain->width(), interlaced->width()) << name;
        EXPECT_EQ(plain->height(), interlaced->height()) << name;
        EXPECT_EQ(plain->pixels(), interlaced->pixels()) << name;
        ++pairs;
    }
    EXPECT_EQ(pairs, 15);
}

// Expected pixels from an independent decoder: a throwaway Python script
// (zlib from the standard library, scanline filters and sample unpacking
// by hand; 16-bit samples keep their high byte, low depths scale to 0..255,
// tRNS gives opacity 0) that printed each file's BGRA bytes as an FNV-1a hash
// and two pixels.
TEST(ImagePng, DecodesToTheReferencePixels) {
    // Pixels written 0xBBGGRRAA: the top-left one and the last of the middle row.
    struct Case {
        const char* file;
        int32_t width, height;
        uint64_t hash;
        uint32_t top_left, middle_right;
    };
    const Case cases[] = {
        {"basn0g01.png", 32, 32, 0xf76ab9c2cc275b5dull, 0xffffffff, 0x000000ff},
        {"basn0g02.png", 32, 32, 0x100bbcf53d1fd325ull, 0x000000ff, 0xffffffff},
        {"basn0g04.png", 32, 32, 0xca83a263da76ab25ull, 0x000000ff, 0xbbbbbbff},
        {"basn0g08.png", 32, 32, 0x11ed8979ce4d7b4dull, 0x000000ff, 0x212121ff},
        {"basn0g16.png", 32, 32, 0x565667f6b6f01665ull, 0x000000ff, 0x5a5a5aff},
        {"basn2c08.png", 32, 32, 0x2de60feb1a868f25ull, 0xffffffff, 0xffffe0ff},
        {"basn2c16.png", 32, 32, 0x6b0280aa5f999925ull, 0x00ffffff, 0x847b00ff},
        {"basn3p01.png", 32, 32, 0x3a3a32b7f05fdf25ull, 0x22ffeeff, 0xff6622ff},
        {"basn3p02.png", 32, 32, 0x8406bbb5de70cb25ull, 0xff0000ff, 0x00ff00ff},
        {"basn3p04.png", 32, 32, 0x6a1757428f1eef85ull, 0x0000ffff, 0xff0022ff},
        {"basn3p08.png", 32, 32, 0x8b7ccf2bce013065ull, 0x000001ff, 0xff01ffff},
        {"basn4a08.png", 32, 32, 0x4b4e70fc7720494dull, 0xffffff00, 0x7b7b7bff},
        {"basn4a16.png", 32, 32, 0x8c09f25148b55145ull, 0x00000000, 0xf7f7f700},
        {"basn6a08.png", 32, 32, 0x302ea0fe6b151e7dull, 0x0800ff00, 0x00ff04ff},
        {"basn6a16.png", 32, 32, 0x78d67350ab6abb75ull, 0x00ffff00, 0x847b0000},
        {"tbbn0g04.png", 32, 32, 0x39883b6d2d852264ull, 0xffffff00, 0xffffff00},
        {"tbrn2c08.png", 32, 32, 0x2f72be1947ac0c80ull, 0xffffff00, 0xffffff00},
        {"tbbn2c16.png", 32, 32, 0x2f72be1947ac0c80ull, 0xffffff00, 0xffffff00},
        {"tbbn3p08.png", 32, 32, 0xea9ee979b466f6afull, 0xffffff00, 0xffffff00},
        {"tbwn0g16.png", 32, 32, 0xa8a3104b5c72067eull, 0xffffff00, 0xffffff00},
        {"tm3n3p02.png", 32, 32, 0xb29eba54c672eb25ull, 0xff000000, 0xff0000ff},
        {"s01n3p01.png", 1, 1, 0x6960db6491cbfed3ull, 0xff0000ff, 0xff0000ff},
        {"s39n3p04.png", 39, 39, 0x5a96bbbead1f7b7full, 0x000000ff, 0xff7700ff},
        {"f99n0g04.png", 32, 32, 0x912a1204bb211775ull, 0x000000ff, 0x000000ff},
        {"z00n2c08.png", 32, 32, 0xcbe929d4932a4b2bull, 0x00ffffff, 0x847b00ff},
        {"oi9n2c16.png", 32, 32, 0x6b0280aa5f999925ull, 0x00ffffff, 0x847b00ff},
        {"cdfn2c08.png", 8, 32, 0x069ba768f4d0f825ull, 0x0000ffff, 0x0044ffff},
    };
    const auto packed = [](const uint8_t* p) {
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    for (const Case& c : cases) {
        Res<Image> image = decode_file(c.file);
        ASSERT_TRUE(image) << c.file << ": " << image.error();
        ASSERT_EQ(image->width(), c.width) << c.file;
        ASSERT_EQ(image->height(), c.height) << c.file;
        EXPECT_EQ(fnv1a(image->pixels()), c.hash) << c.file;
        EXPECT_EQ(packed(image->row(0)), c.top_left) << c.file;
        EXPECT_EQ(packed(image->row(c.height / 2) + (c.width - 1) * 4), c.middle_right) << c.file;
    }
}

TEST(ImagePng, EveryValidSuiteFileDecodes) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kSuite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png" || name.starts_with("x"))
            continue;
        Res<Image> image = decode_file(name);
        ASSERT_TRUE(image) << name << ": " << image.error();
        EXPECT_GT(image->width(), 0) << name;
        EXPECT_EQ(image->pixels().size(), static_cast<size_t>(image->width()) * image->height() * 4)
            << name;
        ++files;
    }
    EXPECT_EQ(files, 161);
}

// Each damaged file is refused with the decoder's own words and no context.
TEST(ImagePng, CorruptFilesFailWithTheDecodersMessage) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"xs1n0g01.png", "invalid signature"},      {"xs2n0g01.png", "invalid signature"},
        {"xs4n0g01.png", "invalid signature"},      {"xs7n0g01.png", "invalid signature"},
        {"xcrn0g04.png", "invalid signature"},      {"xlfn0g04.png", "invalid signature"},
        {"xc1n0g08.png", "invalid color type"},     {"xc9n2c08.png", "invalid color type"},
        {"xd0n2c08.png", "invalid bit depth"},      {"xd3n2c08.png", "invalid bit depth"},
        {"xd9n2c08.png", "invalid bit depth"},      {"xdtn0g01.png", "invalid chunk position"},
        {"xhdn0g08.png", "invalid chunk checksum"}, {"xcsn0g01.png", "invalid chunk checksum"},
    };
    for (const Case& c : cases) {
        Res<Image> image = decode_file(c.file);
        ASSERT_FALSE(image) << c.file << " decoded";
        EXPECT_EQ(image.error(), c.error) << c.file;
    }
    // Not a picture at all, and nothing.
    EXPECT_FALSE(Image::decode(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_FALSE(Image::decode({}));
}

// Every prefix of a good file that lacks part of its image data is refused,
// never read past. (The last 12 bytes are the closing chunk; without them
// the pixels are already complete.)
TEST(ImagePng, TruncatedFilesFail) {
    const std::vector<uint8_t> whole = file_bytes(kSuite / "basi6a16.png");
    ASSERT_GT(whole.size(), 12u);
    for (size_t size = 0; size < whole.size() - 12; size += 7)
        EXPECT_FALSE(Image::decode(std::span(whole.data(), size))) << size << " bytes";
}

// ---- Loading from the data directory ---------------------------------------

namespace {

// A data folder of the test's own holding "_/sprites", removed afterwards.
class ImageLoad : public testing::Test {
  protected:
    void SetUp() override { fs::create_directories(m_dir / "_" / "sprites"); }
    Res<Image> load(const std::string& path) const { return Image::load(m_dir.str(), path); }

    TempFolder m_dir{"image"};
};

} // namespace

TEST_F(ImageLoad, ReadsFromTheDataDirectory) {
    fs::copy_file(kSuite / "basn6a08.png", m_dir / "_" / "sprites" / "a.png");
    fs::copy_file(kSuite / "basn6a08.png", m_dir / "_" / "sprites" / "b.PNG");
    Res<Image> loaded = load("sprites/a.png");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->pixels(), decode_file("basn6a08.png")->pixels());
    EXPECT_TRUE(load("sprites/b.PNG")) << "the extension is matched in any case";
}

TEST_F(ImageLoad, FailuresAreBareTexts) {
    fs::copy_file(kSuite / "basn6a08.png", m_dir / "_" / "sprites" / "a.bmp");
    fs::copy_file(kSuite / "xs1n0g01.png", m_dir / "_" / "sprites" / "bad.png");
    fs::copy_file(kSuite / "basn6a08.png", m_dir / "a.png"); // outside "_"
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"sprites/missing.png", "No such file or directory"},
        {"a.png", "No such file or directory"},
        {"sprites", "Is a directory"},
        {"sprites/a.bmp", "unsupported image format"},
        {"sprites/bad.png", "invalid signature"},
    };
    for (const Case& c : cases) {
        Res<Image> image = load(c.path);
        ASSERT_FALSE(image) << c.path;
        EXPECT_EQ(image.error(), c.error) << c.path;
    }
}

// ---- The facade -------------------------------------------------------------

// Centre-origin: (0, 0) is framebuffer pixel (32, 24) of a 64 x 48 frame, and
// every draw is refused while the lock is set.
TEST(ImageFacade, DrawsCentredAndRefusesWhileLocked) {
    System system = make_system(test_config(64, 48));
    const Image dot = filled(1, 1, {255, 255, 255, 255});
    Framebuffer& fb = system.video().framebuffer();
    fb.clear();
    ASSERT_TRUE(system.draw_image(dot, 0, 0));
    ASSERT_TRUE(system.draw_image_with_alpha(dot, -32, -24, 255));
    ASSERT_TRUE(system.draw_image_noised(dot, 31, 23, 0));
    ASSERT_TRUE(system.draw_image_luminated(dot, 1, 0, 128));
    EXPECT_EQ(pixel_at(fb, 32, 24), (Pixel{254, 254, 254, 0}));
    EXPECT_EQ(pixel_at(fb, 0, 0), (Pixel{253, 253, 253, 0}));
    EXPECT_EQ(pixel_at(fb, 63, 47), (Pixel{254, 254, 254, 0}));
    EXPECT_EQ(pixel_at(fb, 33, 24), (Pixel{126, 126, 126, 0}));

    ASSERT_TRUE(system.sync()); // the pinned clock has not moved: no present, lock set
    ASSERT_TRUE(system.draw_locked());
    fb.clear();
    const std::vector<uint8_t> before = fb.pixels;
    const Res<void> refused[] = {
        system.draw_image(dot, 0, 0),
        system.draw_image_with_alpha(dot, 0, 0, 255),
        system.draw_image_noised(dot, 0, 0, 9),
        system.draw_image_luminated(dot, 0, 0, 256),
    };
    for (const Res<void>& r : refused) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "draw locked");
    }
    EXPECT_EQ(fb.pixels, before);
}
