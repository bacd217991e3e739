#include "json/writer.h"

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace json {

void Writer::separate() {
    // A value or key directly after another value or member needs a comma;
    // after an opening bracket or a key's colon it does not.
    if (!m_out.empty()) {
        char last = m_out.back();
        if (last != '[' && last != '{' && last != ':')
            m_out.push_back(',');
    }
}

void Writer::fail(std::string text) {
    if (m_fault.empty())
        m_fault = std::move(text);
}

void Writer::begin_object() {
    separate();
    m_out.push_back('{');
}

void Writer::end_object() {
    m_out.push_back('}');
}

void Writer::begin_array() {
    separate();
    m_out.push_back('[');
}

void Writer::end_array() {
    m_out.push_back(']');
}

void Writer::key(std::string_view name) {
    write_string(name);
    m_out.push_back(':');
}

void Writer::write_null() {
    separate();
    m_out.append("null");
}

void Writer::write_bool(bool value) {
    separate();
    m_out.append(value ? "true" : "false");
}

void Writer::write_i64(int64_t value) {
    write_i128(value);
}

void Writer::write_u64(uint64_t value) {
    write_i128(value);
}

void Writer::write_i128(__int128 value) {
    separate();
    using u128 = unsigned __int128;
    // The magnitude as unsigned, so that the most negative value is exact.
    u128 magnitude = value < 0 ? u128{0} - static_cast<u128>(value) : static_cast<u128>(value);
    char digits[40];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + static_cast<unsigned>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        m_out.push_back('-');
    m_out.append(p, digits + sizeof digits);
}

void Writer::write_f64(double value) {
    if (!std::isfinite(value)) {
        write_null();
        return;
    }
    separate();
    // The shortest text that reads back to the same double. Plain notation
    // writes a large integral value with all its exact digits, more than the
    // 17 significant ones a double needs: such values go in scientific form.
    // An integral value gets ".0" so that it still reads as floating point.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string_view written(text, static_cast<size_t>(end - text));
    if (written.find_first_of(".e") == std::string_view::npos) {
        if (written.size() - (value < 0) > 17) {
            end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
            m_out.append(text, end);
            return;
        }
        m_out.append(written);
        m_out.append(".0");
        return;
    }
    m_out.append(written);
}

void Writer::write_string(std::string_view text) {
    separate();
    if (!utf8::valid(text))
        fail("string is not valid UTF-8");
    static constexpr char hex[] = "0123456789abcdef";
    m_out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '"':
            m_out.append("\\\"");
            break;
        case '\\':
            m_out.append("\\\\");
            break;
        case '\n':
            m_out.append("\\n");
            break;
        case '\r':
            m_out.append("\\r");
            break;
        case '\t':
            m_out.append("\\t");
            break;
        case '\b':
            m_out.append("\\b");
            break;
        case '\f':
            m_out.append("\\f");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                m_out.append("\\u00");
                m_out.push_back(hex[(c >> 4) & 0xF]);
                m_out.push_back(hex[c & 0xF]);
            } else {
                m_out.push_back(c);
            }
        }
    }
    m_out.push_back('"');
}

Res<std::string> Writer::finish() && {
    if (!m_fault.empty())
        return err(std::move(m_fault));
    return std::move(m_out);
}

} // namespace json
