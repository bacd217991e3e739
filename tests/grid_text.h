// The expected text of the menu's character grid, built cell by cell: a
// row of `cols` cells with texts placed at their columns (a UTF-8
// character takes one cell), and a piece repeated.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline std::string grid_row(int32_t cols,
                            std::initializer_list<std::pair<int32_t, std::string>> texts) {
    std::vector<std::string> cells(static_cast<size_t>(cols), " ");
    for (const auto& [column, text] : texts) {
        int32_t at = column;
        for (size_t pos = 0; pos < text.size(); ++at) {
            size_t len = 1;
            while (pos + len < text.size() && (text[pos + len] & 0xC0) == 0x80)
                ++len;
            cells[static_cast<size_t>(at)] = text.substr(pos, len);
            pos += len;
        }
    }
    std::string out;
    for (const std::string& cell : cells)
        out += cell;
    return out;
}

inline std::string repeat(std::string_view piece, int32_t count) {
    std::string out;
    for (int32_t i = 0; i < count; ++i)
        out += piece;
    return out;
}
