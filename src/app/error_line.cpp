#include "app/error_line.h"

#include <cstdio>
#include <cstdlib>

#include "base/exception_text.h"
#include "base/printable.h"

void print_error_line(std::string_view text) {
    std::string line = "Error: " + printable(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

namespace {

[[noreturn]] void on_terminate() {
    // Out of memory may be why we are here: should building the line fail
    // too, a fixed line is written instead.
    std::exception_ptr exception = std::current_exception();
    try {
        print_error_line(exception ? describe_exception(exception)
                                   : "unexpected failure: the program was terminated");
    } catch (...) {
        static const char fallback[] = "Error: unexpected failure: out of memory\n";
        std::fwrite(fallback, 1, sizeof fallback - 1, stderr);
    }
    // Nothing else runs: other threads may hold locks the destructors need.
    std::_Exit(1);
}

} // namespace

void install_terminate_handler() {
    std::set_terminate(on_terminate);
}
