/*
 * Converts a number token digit by digit, keeping apart whether it has integer form and whether
 * its value fits.
 */
#include "json/integer.h"

namespace json {

Integer read_integer(std::string_view token) {
    using u128 = unsigned __int128;
    Integer out;
    bool negative = !token.empty() && token.front() == '-';
    std::string_view digits = negative ? token.substr(1) : token;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return out;
    // Magnitudes up to 2^127 - 1, or 2^127 for a negative value.
    const u128 limit = (u128{1} << 127) - (negative ? 0 : 1);
    u128 magnitude = 0;
    bool fits = true;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return out;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests magnitude * 10 + digit > limit without overflowing: with a limit of 2^127 - 1,
        // which ends in 727, the leading digits ending in 72 accept a final 7 and refuse an 8.
        if (magnitude > (limit - digit) / 10)
            fits = false; // keep scanning: the token's form still decides its shape
        else
            magnitude = magnitude * 10 + digit;
    }
    out.shape = Integer::Shape::Integer;
    out.fits = fits;
    // For -2^127 the unsigned subtraction gives 2^127 again, which the cast turns into the lowest
    // value.
    if (fits)
        out.value = negative ? static_cast<__int128>(u128{0} - magnitude)
                             : static_cast<__int128>(magnitude);
    return out;
}

} // namespace json
