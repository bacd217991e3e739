/*
 * Lays out JSON text over indented lines in one pass, without parsing it into values. Strings are
 * copied whole, so brackets and commas inside them never change the layout, and arrays without
 * nested arrays or objects stay on one line. For example, {"a":[1,2]} becomes three lines, the
 * middle one being "a": [1, 2] behind two spaces.
 */
#include "indent.h"

#include <cstddef>

namespace {

// The index just past the string that starts with the quote at `open`.
size_t string_end(std::string_view json, size_t open) {
    size_t i = open + 1;
    // A backslash takes the next character with it, so an escaped quote does not end the string.
    while (i < json.size() && json[i] != '"')
        i += json[i] == '\\' ? 2 : 1;
    // A string left open ends at the end of the text; the clamp also covers a final backslash,
    // whose step of 2 goes past it.
    return i < json.size() ? i + 1 : json.size();
}

// Whether the array opening at `open` holds no array or object; `close` gets
// the index of its closing bracket (or the end of the text).
bool flat_array(std::string_view json, size_t open, size_t& close) {
    for (size_t i = open + 1; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            i = string_end(json, i);
            continue;
        }
        if (c == '[' || c == '{')
            return false;
        if (c == ']') {
            close = i;
            return true;
        }
        ++i;
    }
    close = json.size();
    return false;
}

// Holds the read position, the output and the nesting depth. Blanks outside strings are copied as
// they stand, so the layout comes out even only for compact input.
class Indenter {
  public:
    explicit Indenter(std::string_view json) : m_json(json) { m_out.reserve(json.size() * 2); }

    std::string run() && {
        // Each path through `token` moves `m_pos` forward, which is what ends this loop.
        while (m_pos < m_json.size())
            token();
        return std::move(m_out);
    }

  private:
    void token() {
        const char c = m_json[m_pos];
        switch (c) {
        case '"':
            copy_to(string_end(m_json, m_pos));
            return;
        case '[':
        case '{':
            open(c);
            return;
        case ']':
        case '}':
            // The depth drops before the line break, so the closing bracket lines up with the line
            // that opened it. It stops at 0, since an unsigned depth would wrap on a surplus
            // bracket.
            m_depth -= m_depth > 0 ? 1 : 0;
            newline();
            m_out += c;
            ++m_pos;
            return;
        case ',':
            m_out += ',';
            newline();
            ++m_pos;
            return;
        case ':':
            m_out += ": ";
            ++m_pos;
            return;
        default:
            m_out += c;
            ++m_pos;
        }
    }

    void open(char bracket) {
        const char closing = bracket == '[' ? ']' : '}';
        // Empty brackets stay together as [] or {}.
        if (m_pos + 1 < m_json.size() && m_json[m_pos + 1] == closing) {
            m_out += bracket;
            m_out += closing;
            m_pos += 2;
            return;
        }
        size_t close = 0;
        if (bracket == '[' && flat_array(m_json, m_pos, close)) {
            one_line(close);
            return;
        }
        m_out += bracket;
        ++m_depth;
        newline();
        ++m_pos;
    }

    // The array up to `close` on the current line.
    void one_line(size_t close) {
        // `close` was found by skipping strings the same way, so it is never inside one that is
        // copied here.
        while (m_pos <= close) {
            const char c = m_json[m_pos];
            if (c == '"') {
                copy_to(string_end(m_json, m_pos));
                continue;
            }
            m_out += c;
            if (c == ',')
                m_out += ' ';
            ++m_pos;
        }
    }

    void copy_to(size_t end) {
        m_out.append(m_json.substr(m_pos, end - m_pos));
        m_pos = end;
    }

    void newline() {
        m_out += '\n';
        m_out.append(2 * m_depth, ' ');
    }

    // Only a view: the caller's text must outlive the Indenter.
    std::string_view m_json;
    std::string m_out;
    size_t m_pos = 0;
    size_t m_depth = 0;
};

} // namespace

std::string indent_json(std::string_view json) {
    return Indenter(json).run();
}
