// Compact JSON writer: no white space anywhere, members in the order they are
// written. Commas are placed by the writer itself.
//
// Numbers: integers in decimal (128-bit ones exact); doubles in the shortest
// form that reads back to the same value, always with a fraction or an
// exponent ("0.0", "0.1", "1e-07", "5e-324", "1e+100"); a double that is not
// finite is written as `null`.
//
// The first fault (a string that is not valid UTF-8) is kept and returned by
// `finish`, so a sequence of writes needs one check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace json {

class Writer {
  public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // A member's name; its value is the next thing written.
    void key(std::string_view name);

    void write_null();
    void write_bool(bool value);
    void write_i64(int64_t value);
    void write_u64(uint64_t value);
    void write_i128(__int128 value);
    void write_f64(double value);
    void write_string(std::string_view text);

    // The text written, or the first fault.
    Res<std::string> finish() &&;

    // Room for `bytes` more output, for callers that know the size ahead.
    void reserve(size_t bytes) { m_out.reserve(bytes); }

  private:
    void separate();
    void fail(std::string text);

    std::string m_out;
    std::string m_fault;
};

} // namespace json
