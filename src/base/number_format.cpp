#include "base/number_format.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// Room for the longest scientific form with two decimals: "-1.79e+308".
constexpr size_t kExpBuffer = 32;
// Room for the longest fixed form: 309 integer digits, a sign, a point and
// the decimals.
constexpr int kMaxDecimals = 20;
constexpr size_t kFixedBuffer = 320 + kMaxDecimals;

} // namespace

std::string format_fixed(double value, int decimals) {
    std::string out;
    append_fixed(out, value, decimals);
    return out;
}

void append_fixed(std::string& out, double value, int decimals) {
    assert(decimals >= 0 && decimals <= kMaxDecimals && "the buffer is sized for 20 decimals");
    std::array<char, kFixedBuffer> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    // The buffer holds the widest double; a failure here is a broken library.
    if (ec != std::errc{}) {
        out.push_back('?');
        return;
    }
    out.append(buffer.data(), end);
}

std::string format_exp2(double value) {
    std::string out;
    append_exp2(out, value);
    return out;
}

void append_exp2(std::string& out, double value) {
    std::array<char, kExpBuffer> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, 2);
    if (ec != std::errc{}) {
        out.push_back('?');
        return;
    }
    const std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
    // to_chars writes the exponent with a sign and at least two digits
    // ("2.50e-01"); the screen shows it bare ("2.50e-1").
    const size_t e = text.find('e');
    if (e == std::string_view::npos) {
        out.append(text); // nan, inf, -inf
        return;
    }
    out.append(text.substr(0, e + 1));
    size_t digits = e + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
        if (text[digits] == '-')
            out.push_back('-');
        ++digits;
    }
    while (digits + 1 < text.size() && text[digits] == '0')
        ++digits;
    out.append(text.substr(digits));
}

std::string format_share(double share) {
    std::string out;
    append_share(out, share);
    return out;
}

void append_share(std::string& out, double share) {
    append_fixed(out, share * 100.0, 2);
}

int64_t share_hundredths(double share) {
    // Read back from the very text shown, so the figure and the decision
    // can never part.
    std::array<char, kFixedBuffer> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         share * 100.0, std::chars_format::fixed, 2);
    if (ec != std::errc{} || !std::isfinite(share))
        return std::numeric_limits<int64_t>::min();
    int64_t hundredths = 0;
    bool negative = false;
    for (const char* c = buffer.data(); c != end; ++c) {
        if (*c == '-')
            negative = true;
        else if (*c >= '0' && *c <= '9')
            hundredths = hundredths * 10 + (*c - '0');
        // Shares lie within 0 and 1; a wild value saturates rather than wraps.
        if (hundredths > std::numeric_limits<int64_t>::max() / 20)
            return negative ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
    }
    return negative ? -hundredths : hundredths;
}
