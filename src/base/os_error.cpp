/*
 * Looks the code up in the standard generic category, whose values are errno's.
 */
#include "base/os_error.h"

#include <system_error>

std::string os_error(int code) {
    return std::generic_category().message(code);
}
