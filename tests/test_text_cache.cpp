// The cache of rendered texts: it hands back what rendering gives, tells
// texts apart by every input that changes the picture, and stays bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font_folder.h"
#include "sys/video/font_context.h"
#include "sys/video/text.h"
#include "sys/video/text_cache.h"
#include "temp_folder.h"

using namespace sys::video;

namespace {

// A data folder of the test's own with two fonts under "_/fonts/" and the
// text engine up.
class TextCacheTest : public FontFolderTest {
  protected:
    TextCacheTest() : FontFolderTest("text-cache") {}
    void SetUp() override {
        FontFolderTest::SetUp();
        start_engine();
    }
};

} // namespace

TEST_F(TextCacheTest, ServesWhatRenderingGivesAndReusesIt) {
    const Font sans = open("sans.ttf", 14);
    const Font mono = open("mono.ttf", 14);
    TextCache cache(8);
    struct Case {
        const Font* font;
        const char* text;
        int32_t wrap;
        uint32_t colour;
    };
    // Every row differs from the first in one input that changes the picture.
    const Case cases[] = {
        {&sans, "42 %", 0, 0xffffff},  {&mono, "42 %", 0, 0xffffff}, {&sans, "42 %%", 0, 0xffffff},
        {&sans, "42 %", 20, 0xffffff}, {&sans, "42 %", 0, 0x00ff00},
    };
    std::vector<const Image*> first;
    for (const Case& c : cases) {
        auto image = cache.get(*c.font, c.text, c.wrap, c.colour);
        ASSERT_TRUE(image) << image.error();
        auto direct = make_text_image(*c.font, c.text, c.wrap, c.colour);
        ASSERT_TRUE(direct);
        EXPECT_EQ((*image)->pixels(), direct->pixels()) << c.text;
        EXPECT_EQ((*image)->width(), direct->width()) << c.text;
        first.push_back(*image);
    }
    EXPECT_EQ(cache.size(), 5u);
    // Asked again, each comes from the cache: the same image, nothing new.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto again = cache.get(*c.font, c.text, c.wrap, c.colour);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, first[i]) << i;
    }
    // Inputs that render the same picture share an entry.
    EXPECT_EQ(*cache.get(sans, "42 %", -7, 0xff000000 | 0xffffff), first[0]);
    EXPECT_EQ(cache.size(), 5u);
}

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsed) {
    const Font sans = open("sans.ttf", 12);
    TextCache cache(3);
    const Image* a = *cache.get(sans, "a", 0, 0xffffff);
    ASSERT_TRUE(cache.get(sans, "b", 0, 0xffffff));
    ASSERT_TRUE(cache.get(sans, "c", 0, 0xffffff));
    EXPECT_EQ(*cache.get(sans, "a", 0, 0xffffff), a); // "a" is now the most recent
    ASSERT_TRUE(cache.get(sans, "d", 0, 0xffffff));   // makes room by dropping "b"
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(*cache.get(sans, "a", 0, 0xffffff), a);
    EXPECT_EQ(cache.size(), 3u);

    // Many distinct texts never grow it past its capacity, and every answer
    // is the right picture.
    for (int i = 0; i < 50; ++i) {
        const std::string text = std::to_string(i * 7);
        auto image = cache.get(sans, text, 0, 0xffffff);
        ASSERT_TRUE(image);
        EXPECT_EQ((*image)->pixels(), make_text_image(sans, text, 0, 0xffffff)->pixels());
        EXPECT_LE(cache.size(), 3u);
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextCacheTest, RefusedTextsAreNotCached) {
    const Font sans = open("sans.ttf", 12);
    TextCache cache(0); // taken as room for one
    EXPECT_EQ(cache.capacity(), 1u);
    auto empty = cache.get(sans, "", 0, 0xffffff);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "Text has zero width");
    EXPECT_EQ(cache.size(), 0u);
    ASSERT_TRUE(cache.get(sans, "x", 0, 0xffffff));
    ASSERT_TRUE(cache.get(sans, "y", 0, 0xffffff));
    EXPECT_EQ(cache.size(), 1u);
}
