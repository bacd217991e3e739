// The one error line: whole and printable whatever the error quotes, and the
// last line of defence that turns an escaped exception into that line and
// exit code 1 instead of an abort.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/error_line.h"
#include "base/printable.h"

namespace {

using namespace std::string_literals;

TEST(Printable, ControlCharactersAndForeignBytesBecomeEscapes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text: 12", "plain text: 12"},
        {"a\0b"s, "a\\x00b"},
        {"line\r\nnext\tcol", "line\\r\\nnext\\tcol"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        // UTF-8 stays as it is; a text that is not UTF-8 shows its high bytes.
        {"Grüße ⟶ ok", "Grüße ⟶ ok"},
        {"Caf\xe9", "Caf\\xe9"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printable(c.text), c.shown);
}

TEST(ErrorLine, ANulOrALineBreakDoesNotCutTheLine) {
    EXPECT_EXIT(
        {
            print_error_line("cannot play: bad map byte '\0' then\r\nmore"s);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1),
        "^Error: cannot play: bad map byte '\\\\x00' then\\\\r\\\\nmore\n$");
}

TEST(ErrorLine, DescribesEscapedExceptions) {
    EXPECT_EQ(describe_exception(std::make_exception_ptr(std::bad_alloc())),
              "unexpected failure: out of memory");
    EXPECT_EQ(describe_exception(std::make_exception_ptr(std::length_error("vector too long"))),
              "unexpected failure: vector too long");
    EXPECT_EQ(describe_exception(std::make_exception_ptr(42)),
              "unexpected failure: unknown exception");
}

TEST(ErrorLine, AnExceptionEscapingAThreadEndsInTheLineNotInAnAbort) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            install_terminate_handler();
            std::thread([] { throw std::bad_alloc(); }).join();
        },
        ::testing::ExitedWithCode(1), "^Error: unexpected failure: out of memory\n$");
    EXPECT_EXIT(
        {
            install_terminate_handler();
            std::thread([] { throw std::runtime_error("no\nway"); }).join();
        },
        ::testing::ExitedWithCode(1), "^Error: unexpected failure: no\\\\nway\n$");
}

} // namespace
