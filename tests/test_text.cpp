// Text rendering: fonts, text images (colour byte order, wrapping, the
// padded-row copy), the text box with its exact blend, the facade's lock and
// centre origin, and cutting texts to a number of characters.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/folders.h"
#include "font_folder.h"
#include "sys/system.h"
#include "sys/video/font_context.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"
#include "sys/video/text.h"
#include "temp_folder.h"

using namespace sys::video;
using namespace std::string_view_literals;

namespace {

// A data folder of the test's own with the fonts under "_/fonts/"; the text
// engine starts with the first font opened.
class TextTest : public FontFolderTest {
  protected:
    TextTest() : FontFolderTest("text") {}
    // This hides the fixture's own open so that tests name just a size; the font file is the same
    // throughout.
    Font open(int32_t size = 16) { return FontFolderTest::open("sans.ttf", size); }
    static Image render(const Font& font, std::string_view text, int32_t wrap = 0,
                        uint32_t colour = 0xffffff) {
        // A failed rendering is reported and replaced by an empty image, so the caller does not
        // read through a failed result.
        auto image = make_text_image(font, text, wrap, colour);
        EXPECT_TRUE(image) << image.error();
        return image ? std::move(*image) : Image();
    }
};

// A framebuffer of one colour, the fourth byte set apart so a write to it shows.
Framebuffer filled(int32_t w, int32_t h, uint8_t value, uint8_t fourth = 7) {
    // The default fourth byte of 7 differs from the usual 0 and 255, so either of those written by
    // mistake is noticed.
    Framebuffer fb = Framebuffer::make(w, h, false);
    for (size_t i = 0; i < fb.pixels.size(); i += 4)
        fb.pixels[i] = fb.pixels[i + 1] = fb.pixels[i + 2] = value, fb.pixels[i + 3] = fourth;
    return fb;
}

const uint8_t* at(const Framebuffer& fb, int32_t x, int32_t y) {
    return fb.row(y) + static_cast<size_t>(x) * 4;
}

const uint8_t* at(const Image& image, int32_t x, int32_t y) {
    return image.row(y) + static_cast<size_t>(x) * 4;
}

// (value x (256 - a) + ink x a) >> 8, the one blend rule of the framebuffer.
uint8_t blend(uint8_t value, uint8_t ink, uint8_t a) {
    // The sum is formed in int and is at most 255 x 256 = 65280, so it does not overflow before
    // the shift. Alpha 0 returns the value unchanged, but alpha 255 is not a full replacement: 255
    // over 200 gives (200 + 65025) >> 8 = 254.
    return static_cast<uint8_t>((value * (256 - a) + ink * a) >> 8);
}

int covered_pixels(const Image& image) {
    // The fourth byte of an image pixel is its coverage, so this counts the pixels that carry ink.
    // Tests use it to make sure a comparison had something to compare.
    int count = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            count += at(image, x, y)[3] != 0;
    return count;
}

} // namespace

TEST_F(TextTest, FontsOpenUnderTheDataDirectoryWithTheLow16BitsOfTheSize) {
    const Font font = open(16);
    // Opening the same file directly needs a running engine, which the font opened just before
    // provides.
    TTF_Font* direct = TTF_OpenFont(in_data("_/fonts/sans.ttf").c_str(), 16);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(font.height(), TTF_FontHeight(direct));
    TTF_CloseFont(direct);
    // 0x10000 + 16 is 65552, and its low 16 bits are 16 again, so both sizes must give the same
    // height.
    EXPECT_EQ(open(0x10000 + 16).height(), font.height());
    EXPECT_GT(open(32).height(), font.height());

    auto missing = load_font(m_context, m_dir.str(), "fonts/none.ttf", 16);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Couldn't open " + in_data("_/fonts/none.ttf"));
}

TEST_F(TextTest, FontsHoldTheEngineUntilClosed) {
    {
        const Font font = open();
        Font moved = open();
        moved = open(20);
        // The three holders are the fixture, font and moved. The move assignment must give up the
        // share of the font it replaces, or the count would be 4.
        EXPECT_EQ(m_context.use_count(), 3);
    }
    EXPECT_EQ(m_context.use_count(), 1);
}

TEST_F(TextTest, ColourBytesLandInImageOrder) {
    const Font font = open();
    struct Case {
        uint32_t colour;
        uint8_t b, g, r;
    };
    // A colour has red in its low byte, while images store blue first. 0x123456 is therefore
    // stored as 0x12, 0x34, 0x56 in memory, and a swap of red and blue would show in that case.
    const Case cases[] = {
        {0x0000ff, 0x00, 0x00, 0xff},                                 // red in the low byte
        {0x00ff00, 0x00, 0xff, 0x00}, {0xff0000, 0xff, 0x00, 0x00},   // blue in the third byte
        {0x123456, 0x12, 0x34, 0x56}, {0xab123456, 0x12, 0x34, 0x56}, // the top byte is ignored
    };
    for (const Case& c : cases) {
        const Image image = render(font, "Hg", 0, c.colour);
        ASSERT_GT(covered_pixels(image), 0);
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x) {
                const uint8_t* p = at(image, x, y);
                // Pixels without coverage are skipped. Those at the edge of a glyph are checked in
                // full, because partial coverage must appear in the fourth byte and leave the
                // colour bytes undimmed.
                if (p[3] == 0)
                    continue;
                ASSERT_EQ(p[0], c.b) << std::hex << c.colour << " at " << x << "," << y;
                ASSERT_EQ(p[1], c.g) << std::hex << c.colour;
                ASSERT_EQ(p[2], c.r) << std::hex << c.colour;
            }
    }
    const Image yellow = render(font, "velthorn", 0, 0x0000f0f0);
    const Image also_yellow = render(font, "velthorn", 0, 0xff00f0f0);
    EXPECT_EQ(yellow.pixels(), also_yellow.pixels());
}

TEST_F(TextTest, RowsAreCopiedWithoutTheEnginesPadding) {
    const Font font = open(13);
    const SDL_Color white{255, 255, 255, 255};
    bool padded_seen = false;
    for (const char* text : {"i", "Hg", "velthorn", "A, b; c!", "\xe2\x82\xac 12"}) {
        // White with full alpha matches the default colour of render, so both pictures come from
        // the same request and can be compared byte by byte.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font.raw(), text, white);
        ASSERT_NE(surface, nullptr);
        // The pitch is the distance in bytes between row starts and may exceed the width x 4 bytes
        // of real pixels. One padded surface among the texts is enough.
        padded_seen |= surface->pitch != surface->w * 4;
        const Image image = render(font, text);
        ASSERT_EQ(image.width(), surface->w) << text;
        ASSERT_EQ(image.height(), surface->h) << text;
        ASSERT_EQ(image.pixels().size(), static_cast<size_t>(surface->w * surface->h * 4));
        for (int y = 0; y < surface->h; ++y) {
            // The engine's rows are found by pitch and the image's rows by width, so a copy that
            // ignored the padding would drift further with each row.
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            EXPECT_EQ(0, std::memcmp(image.row(y), row, static_cast<size_t>(surface->w) * 4))
                << text << " row " << y;
        }
        // The row pointers above point into the surface, so it is freed after the last comparison.
        SDL_FreeSurface(surface);
    }
    // The cases above must include a padded surface, or they prove nothing.
    EXPECT_TRUE(padded_seen);
}

TEST_F(TextTest, WrappingOnlyForPositiveWidths) {
    const Font font = open();
    const std::string text = "a maze of twisty little passages, all alike";
    const Image zero = render(font, text, 0);
    const Image negative = render(font, text, -5);
    // One line high means the text was not wrapped, and the negative width must give the same
    // picture.
    EXPECT_EQ(zero.height(), font.height());
    EXPECT_EQ(zero.pixels(), negative.pixels());
    EXPECT_EQ(zero.width(), negative.width());

    const Image wrapped = render(font, text, 120);
    EXPECT_LE(wrapped.width(), 120);
    // A width of 120 has to break this sentence into at least three lines.
    EXPECT_GE(wrapped.height(), 3 * font.height());
    EXPECT_GT(covered_pixels(wrapped), 0);
}

TEST_F(TextTest, TextTheEngineRefusesIsAnErrorAndDrawsNothing) {
    const Font font = open();
    // The empty text is tried both without and with wrapping, so the two ways of rendering must
    // report the same error.
    for (int32_t wrap : {0, 100}) {
        auto image = make_text_image(font, "", wrap, 0xffffff);
        ASSERT_FALSE(image) << wrap;
        EXPECT_EQ(image.error(), "Text has zero width") << wrap;
    }
    Framebuffer fb = filled(32, 32, 200);
    const std::vector<uint8_t> before = fb.pixels;
    // A box of alpha 224 with margin 3 would leave a dark patch even around an empty image, so an
    // unchanged frame shows that the box is skipped along with the text.
    draw_text(fb, font, "", 0, 0xffffff, 224, 3, 0, 0);
    EXPECT_EQ(fb.pixels, before);
}

// A 2 x 1 image with margin 1 at (2, 1) on an 8 x 5 frame: every pixel by hand.
TEST(TextBox, TinyImageOverTheBoxExactPixels) {
    // The second pixel is white with alpha 0. If its alpha were ignored, it would stand out
    // against the dark box.
    const Image image = Image::make({10, 20, 30, 255, /**/ 255, 255, 255, 0}, 2, 1);
    Framebuffer fb = filled(8, 5, 200);
    draw_text_image(fb, image, 224, 1, 2, 1);
    // The box spans (2, 1) to (5, 3); 200 x 32 >> 8 = 25 inside it.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const uint8_t* p = at(fb, x, y);
            const bool in_box = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            uint8_t b = in_box ? 25 : 200, g = b, r = b;
            // The image starts one margin inside the box, at (2 + 1, 1 + 1) = (3, 2). Red is (25 +
            // 30 x 255) >> 8 = 7675 >> 8 = 29, one less than the ink, because the blend rounds
            // down.
            if (x == 3 && y == 2) // the opaque image pixel: (25 + ink x 255) >> 8
                b = 10, g = 20, r = 29;
            EXPECT_EQ(p[0], b) << x << "," << y;
            EXPECT_EQ(p[1], g) << x << "," << y;
            EXPECT_EQ(p[2], r) << x << "," << y;
            EXPECT_EQ(p[3], 7) << x << "," << y;
        }
}

TEST(TextBox, ZeroBoxAlphaIsAPlainImageDraw) {
    const Image image = Image::make({10, 20, 30, 128, /**/ 1, 2, 3, 0}, 2, 1);
    Framebuffer fb = filled(6, 3, 200);
    // The margin still moves the image although no box is drawn.
    draw_text_image(fb, image, 0, 2, -1, -1);
    // Only (1, 1) changes: the image's first pixel at (-1 + 2, -1 + 2).
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const uint8_t* p = at(fb, x, y);
            const bool ink = x == 1 && y == 1;
            // Half alpha gives (200 x 128 + 10 x 128) >> 8 = 105 for blue, and the same sum with
            // ink 30 gives 115 for red.
            EXPECT_EQ(p[0], ink ? blend(200, 10, 128) : 200) << x << "," << y;
            EXPECT_EQ(p[2], ink ? blend(200, 30, 128) : 200) << x << "," << y;
        }
}

TEST(TextBox, HugeMarginsDoNotWrapTheBoxAround) {
    const Image image = Image::make({10, 20, 30, 255}, 1, 1);
    Framebuffer fb = filled(6, 4, 200);
    // Twice this margin is 4294967294, which wraps to -2 in 32 bits. The box would then end left
    // of its start and vanish, so its far edge has to be computed without wrapping. Inside the box
    // 200 x 128 >> 8 = 100.
    draw_text_image(fb, image, 128, INT32_MAX, 1, 1);
    // The box runs from (1, 1) far past the frame; the image lies beyond it.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(at(fb, x, y)[0], x >= 1 && y >= 1 ? 100 : 200) << x << "," << y;
}

TEST_F(TextTest, WhiteTextDarkensItsBoxTo32Of256) {
    const Font font = open();
    const Image image = render(font, "Velthorn", 0, 0xffffff);
    ASSERT_GT(covered_pixels(image), 0);
    const int32_t w = image.width(), h = image.height();
    // The ten extra columns and rows lie outside the box and must keep 200, which pins its right
    // and lower edges when the margin is 0.
    Framebuffer fb = filled(w + 10, h + 10, 200);
    draw_text(fb, font, "Velthorn", 0, 0xffffff, 224, 0, 0, 0);
    int glyph_pixels = 0;
    for (int32_t y = 0; y < fb.height; ++y)
        for (int32_t x = 0; x < fb.width; ++x) {
            const uint8_t* p = at(fb, x, y);
            uint8_t expected = 200;
            if (x < w && y < h) {
                const uint8_t a = at(image, x, y)[3];
                expected = blend(25, 255, a); // 200 x 32 >> 8 = 25 under the glyph
                glyph_pixels += a == 255;
            }
            ASSERT_EQ(p[0], expected) << x << "," << y;
            ASSERT_EQ(p[1], expected) << x << "," << y;
            ASSERT_EQ(p[2], expected) << x << "," << y;
            ASSERT_EQ(p[3], 7) << x << "," << y;
        }
    // Without a fully covered pixel the test would exercise just the faint edges of the letters.
    EXPECT_GT(glyph_pixels, 0); // full-coverage pixels read 254
}

TEST_F(TextTest, MarginFourAroundTheImage) {
    const Font font = open();
    const Image image = render(font, "20x10", 0, 0x00ff00);
    const int32_t w = image.width(), h = image.height();
    Framebuffer fb = filled(200, 100, 160);
    draw_text_image(fb, image, 128, 4, 100, 50);
    // Box (100, 50) to (100 + w + 7, 50 + h + 7); image at (104, 54).
    for (int32_t y = 40; y < 50 + h + 20; ++y)
        for (int32_t x = 90; x < std::min(200, 100 + w + 20); ++x) {
            // A margin of 4 on both sides adds 8 to the width, so the last column inside is 100 +
            // w + 8 - 1.
            const bool in_box = x >= 100 && x <= 100 + w + 7 && y >= 50 && y <= 50 + h + 7;
            const uint8_t dark = in_box ? 80 : 160;
            uint8_t green = dark, red = dark;
            const int32_t ix = x - 104, iy = y - 54;
            if (ix >= 0 && ix < w && iy >= 0 && iy < h) {
                const uint8_t a = at(image, ix, iy)[3];
                // The box is blended first and the text over it, so the ink meets 160 x 128 >> 8 =
                // 80 and not 160. At full coverage green becomes (80 + 65025) >> 8 = 254 and red
                // 80 >> 8 = 0.
                green = blend(dark, 255, a);
                red = blend(dark, 0, a);
            }
            ASSERT_EQ(at(fb, x, y)[1], green) << x << "," << y;
            ASSERT_EQ(at(fb, x, y)[2], red) << x << "," << y;
        }
}

TEST(Elementruncated, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        size_t count;
        const char* expected;
    };
    // A cut falls between characters, so a multi-byte sequence is kept whole or dropped whole.
    // Three characters of the first text take four bytes, and two of the mixed one take 3 + 4 = 7.
    // A count beyond the end returns the text as it is.
    const Case cases[] = {
        {"a\xc3\xa9iou", 3, "a\xc3\xa9i"}, // five characters, the second two bytes long
        {"ab", 3, "ab"},
        {"ab", 2, "ab"},
        {"abc", 0, ""},
        {"", 5, ""},
        {"\xc3\xa9", 1, "\xc3\xa9"},
        {"\xe2\x82\xac\xf0\x9d\x84\x9ex", 2, "\xe2\x82\xac\xf0\x9d\x84\x9e"}, // 3- and 4-byte
        {"\xf0\x9d\x84\x9e", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elementruncated(c.text, c.count), c.expected) << c.text << " / " << c.count;
}

// The facade: drawing refused while the frame is locked, centre-origin otherwise.
class FacadeTextTest : public TextTest {};

TEST_F(FacadeTextTest, DrawLockedAndCentreOrigin) {
    Config config;
    config.width = 64;
    config.height = 48;
    config.frame_rate = 60;
    config.mute = true;
    config.lang = "en";
    auto made =
        sys::System::init_with(config, sys::time::System::init(), {m_dir.str(), m_dir.str()});
    ASSERT_TRUE(made) << made.error();
    sys::System& system = *made;

    auto font = system.load_font("fonts/sans.ttf", 12);
    ASSERT_TRUE(font) << font.error();
    auto image = system.make_text_image(*font, std::string("Hi"), 0, 0xffffff);
    ASSERT_TRUE(image) << image.error();

    Framebuffer& fb = system.video().framebuffer();
    // A cleared frame gives the white text something to show against, so a drawing that slipped
    // past the lock would change the pixels.
    fb.clear();
    system.time().pin(0); // no time has passed: sync does not present
    ASSERT_TRUE(system.sync());
    ASSERT_TRUE(system.draw_locked());
    const std::vector<uint8_t> before = fb.pixels;
    auto text = system.draw_text(*font, "Hi", 0, 0xffffff, 255, 2, -32, -24);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "draw locked");
    auto boxed = system.draw_text_image(*image, 255, 2, -32, -24);
    ASSERT_FALSE(boxed);
    EXPECT_EQ(boxed.error(), "draw locked");
    EXPECT_EQ(fb.pixels, before);

    system.time().pin(1000000000); // far past the period: sync presents
    ASSERT_TRUE(system.sync());
    ASSERT_FALSE(system.draw_locked());
    Framebuffer expected = Framebuffer::make(64, 48, false);
    // The reference starts from the pixels as they are after the sync, so a later difference can
    // only come from the two ways of drawing.
    expected.pixels = fb.pixels;
    draw_text_image(expected, *image, 0, 3, 0, 0);
    // (-32, -24) from the centre of a 64 x 48 frame is (0, 0) from its corner, where the reference
    // was drawn.
    ASSERT_TRUE(system.draw_text_image(*image, 0, 3, -32, -24));
    // Two drawings that both did nothing would also match, so the frame must differ from its
    // earlier state.
    EXPECT_NE(fb.pixels, before);
    EXPECT_EQ(fb.pixels, expected.pixels);
    // The same shift applies to text: -32 + 20 + 32 = 20.
    ASSERT_TRUE(system.draw_text(*font, "Hi", 0, 0xffffff, 0, 3, -32 + 20, -24));
    draw_text(expected, *font, "Hi", 0, 0xffffff, 0, 3, 20, 0);
    EXPECT_EQ(fb.pixels, expected.pixels);
    EXPECT_GT(covered_pixels(*image), 0);
}

TEST_F(TextTest, FontFilesMustBeRegularFiles) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened the path could hang here and not fail.
    ASSERT_EQ(::mkfifo((m_dir / "_/fonts/fifo.ttf").c_str(), 0600), 0);
    // With the engine already started, the error below can only be about the file.
    open(); // the engine is up
    auto fifo = load_font(m_context, m_dir.str(), "fonts/fifo.ttf", 16);
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error(),
              "Couldn't open " + (m_dir / "_/fonts/fifo.ttf").string() + ": not a regular file");
}

// Where the engine fails without a word, the error still says something.
TEST_F(TextTest, SilentEngineFailuresGetOurWords) {
    struct Case {
        int32_t size;
        std::string error;
    };
    // Sizes are cut to their low 16 bits, so -1 becomes 65535, while 40000 fits unchanged. Both
    // fonts open, and the failure appears when text is rendered.
    const Case cases[] = {
        {-1, "font size must be positive"}, // 65535 points: too large to render
        {40000, "text renders to nothing"},
    };
    for (const Case& c : cases) {
        const Font font = open(c.size);
        auto image = make_text_image(font, "Hello", 0, 0xffffff);
        ASSERT_FALSE(image) << c.size;
        EXPECT_EQ(image.error(), c.error) << c.size;
    }
    // The engine's own words are kept where it has them.
    auto empty = make_text_image(open(), "", 0, 0xffffff);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "Text has zero width");
}

TEST_F(TextTest, CentredLineIsRenderedOnlyAsFarAsTheWindowShowsIt) {
    const Font font = open(16);
    // Nothing to show: no picture and no error.
    for (std::string_view nothing : {""sv, "\xe2\x80\x8b\xe2\x80\x8b"sv, "\0Hidden"sv}) {
        auto line = make_centred_line(font, nothing, 100, 0xffffff);
        ASSERT_TRUE(line) << line.error();
        EXPECT_EQ(line->image.width(), 0);
    }
    // A line that fits is the whole picture.
    const Image whole = render(font, "Maze Zero");
    // The window is exactly as wide as the line, the largest line that still fits uncut.
    auto fits = make_centred_line(font, "Maze Zero", whole.width(), 0xffffff);
    ASSERT_TRUE(fits) << fits.error();
    EXPECT_EQ(fits->left, 0);
    EXPECT_EQ(fits->line_width, whole.width());
    EXPECT_TRUE(fits->image.pixels() == whole.pixels());

    // A line far wider than the window: a slice a little wider than the
    // window, whose pixels are those of the whole line where it stands.
    std::string digits;
    // Forty rounds make 400 digits, far wider than the window of 101 pixels.
    for (int i = 0; i < 40; ++i)
        digits += "0123456789";
    const Image full = render(font, digits);
    const int32_t window = 101;
    auto slice = make_centred_line(font, digits, window, 0xffffff);
    ASSERT_TRUE(slice) << slice.error();
    EXPECT_EQ(slice->line_width, full.width());
    const int32_t from = (full.width() >> 1) - (window >> 1);
    EXPECT_LE(slice->left, from);
    EXPECT_GE(slice->left + slice->image.width(), from + window);
    // The slice may overhang the window by a few characters but by less than 40 pixels in total,
    // so its size follows the window and not the length of the text.
    EXPECT_LT(slice->image.width(), window + 40);
    ASSERT_EQ(slice->image.height(), full.height());
    // The comparison runs in columns of the whole line, and subtracting left turns them into
    // columns of the slice. A wrong left would shift the digits and fail here even if the slice
    // itself were drawn correctly.
    for (int32_t y = 0; y < full.height(); ++y)
        for (int32_t x = from; x < from + window; ++x)
            ASSERT_EQ(std::memcmp(at(slice->image, x - slice->left, y), at(full, x, y), 4), 0)
                << x << ", " << y;
}
