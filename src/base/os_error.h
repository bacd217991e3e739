// The operating system's words for why a call failed, as every error of a
// file or folder operation gives them ("No such file or directory").
#pragma once

#include <string>

// The description of the errno value `code`.
[[nodiscard]] std::string os_error(int code);
