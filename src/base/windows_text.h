// Windows' own texts, for the Windows implementations alone: its file
// names are UTF-16 where the game's are UTF-8, and its error messages come
// by number. Built only on Windows (windows_text_windows.cpp).
#pragma once

#include <string>

// The UTF-16 form of the UTF-8 path `utf8`, as Windows' wide functions take it.
std::wstring wide_path(const std::string& utf8);
// The UTF-8 form of a UTF-16 text.
std::string narrow_text(const std::wstring& wide);
// What Windows says of its error `code` (GetLastError's), in UTF-8 and
// without the line break it ends with.
std::string windows_error(unsigned long code);
