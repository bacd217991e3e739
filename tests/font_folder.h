// A test's own data folder whose "_/fonts/" holds the DejaVu fonts the
// repository ships, as "sans.ttf" and "mono.ttf", and the text engine,
// started by `start_engine` (or the first `open`) and held for the test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/folders.h"
#include "sys/video/font_context.h"
#include "sys/video/text.h"
#include "temp_folder.h"

class FontFolderTest : public ::testing::Test {
  protected:
    explicit FontFolderTest(std::string_view tag) : m_dir(tag) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(VELTHORN_SOURCE_DIR) / "game" / "_" / "fonts";
        fs::create_directories(m_dir / "_" / "fonts");
        fs::copy_file(shipped / "DejaVuSans.ttf", m_dir / "_" / "fonts" / "sans.ttf");
        fs::copy_file(shipped / "DejaVuSansMono.ttf", m_dir / "_" / "fonts" / "mono.ttf");
    }
    void start_engine() {
        if (m_context)
            return;
        auto context = sys::video::FontContext::init();
        ASSERT_TRUE(context) << context.error();
        m_context = *context;
    }
    // `file` of "_/fonts/" at `size`, the engine started first.
    sys::video::Font open(const std::string& file = "sans.ttf", int32_t size = 16) {
        start_engine();
        auto font = sys::video::load_font(m_context, m_dir.str(), "fonts/" + file, size);
        EXPECT_TRUE(font) << font.error();
        return std::move(*font);
    }
    // `relative` inside the data folder, as the loaders name it.
    std::string in_data(std::string_view relative) const {
        return in_folder(m_dir.str(), relative);
    }

    TempFolder m_dir;
    sys::video::FontContextHandle m_context;
};
