// A fresh folder of a test's own under the system's temporary folder, handed
// to the loaders as their data or player folder and removed with everything
// in it when the test ends. Tests never change the working directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

class TempFolder {
  public:
    explicit TempFolder(std::string_view tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("velthorn-" + std::string(tag) + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return m_path / relative;
    }
    // Writes `content` to `relative` inside the folder, making its folders.
    void write(const std::filesystem::path& relative, std::string_view content) const {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

  private:
    std::filesystem::path m_path;
};
