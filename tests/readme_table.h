// The rows of a table of the README, for the tests that hold a table of the
// code to the one the README shows.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The lines of the first table after the heading `heading` ("### File
// bounds"), its header and rule included; none when the heading is missing.
inline std::vector<std::string> readme_table_rows(std::string_view heading) {
    std::ifstream in(std::string(VELTHORN_SOURCE_DIR) + "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    const size_t from = readme.find(heading);
    std::vector<std::string> rows;
    if (from == std::string::npos)
        return rows;
    std::istringstream lines(readme.substr(from));
    std::string line;
    bool in_rows = false;
    while (std::getline(lines, line)) {
        if (!line.starts_with("|")) {
            if (in_rows)
                break;
            continue;
        }
        in_rows = true;
        rows.push_back(line);
    }
    return rows;
}
