/*
 * Rethrows the held exception so that the catch order picks its text: `std::bad_alloc` must come
 * before its base `std::exception`.
 */
#include "base/exception_text.h"

#include <new>

std::string describe_exception(std::exception_ptr exception) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        what = "out of memory";
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    return "unexpected failure: " + what;
}
