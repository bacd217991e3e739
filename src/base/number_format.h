// The number texts of the play screen: shares as percentages with two
// decimals, per-cell probabilities in a compact exponent form.
#pragma once

#include <cstdint>
#include <string>

// `value` in fixed notation with exactly `decimals` digits after the point
// (0 to 20), correctly rounded. A negative value keeps its minus sign even
// when it rounds to zero ("-0.00"), so a share that drifted below zero is
// visible as such. Not-finite values read "nan", "inf" or "-inf".
std::string format_fixed(double value, int decimals);
// The same text appended to `out`: a caller that reuses `out` frame after
// frame formats without allocating.
void append_fixed(std::string& out, double value, int decimals);
// The same with two decimals, the form of the shares.
inline std::string format_fixed2(double value) {
    return format_fixed(value, 2);
}

// A share of the whole (0 to 1) as the play screen's bar writes it: the
// share times 100 with two decimals, correctly rounded ("99.99" for
// 0.9999495, "100.00" for 0.9999999). Every other place that shows a share
// (the maze chooser, the ending page, the designers' tools) uses this, so a
// share reads the same wherever it stands.
std::string format_share(double share);
void append_share(std::string& out, double share);
// The share as it reads, in hundredths of a percent (9999 for "99.99"):
// what "as good as the par" is decided on, so that whatever reads as the
// par's figure counts. Not-finite shares read as the lowest value.
int64_t share_hundredths(double share);

// `value` as one digit, a point, two digits, "e" and the decimal exponent
// with no plus sign and no leading zeros: 0.25 is "2.50e-1", 1 is "1.00e0",
// 0 is "0.00e0". Not-finite values read "nan", "inf" or "-inf".
std::string format_exp2(double value);
// The same text appended to `out`.
void append_exp2(std::string& out, double value);
