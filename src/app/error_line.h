// The one line the program writes: "Error: " and the whole chain of an error,
// on standard error. Also the last line of defence for exceptions that no
// code expected, so that even those end in that line and not in an abort.
#pragma once

#include <string>
#include <string_view>

#include "base/exception_text.h"

// Writes "Error: ", `text` made printable and a line break to standard
// error, whole: a NUL or a line break inside `text` shows as an escape.
void print_error_line(std::string_view text);

// From now on an exception that escapes a thread, or any other call of
// std::terminate, prints the error line and ends the process with exit code
// 1 instead of aborting.
void install_terminate_handler();
