// The reader's private state (not part of the JSON layer's interface): one
// document being read with the on-demand parser, and the helpers that turn
// the parser's failures into located error texts.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/reader.h"

namespace json {

namespace od = simdjson::ondemand;

// Deeper nesting is refused: it serves no document of ours and bounds the
// recursion of `skip` and of the error diagnosis.
inline constexpr size_t max_depth = 1024;

// Line and column of the byte at offset `at` in `text`.
Location locate(std::string_view text, ptrdiff_t at);

struct Cursor {
    std::string_view text;      // the document as given (for locations)
    const char* base = nullptr; // the parser's padded copy of it
    od::document doc;
    size_t depth = 0;    // containers open around the value being read
    bool failed = false; // after the first error every read repeats it
    std::string failure;

    Location location_of(const char* at) const { return locate(text, at - base); }
    // The bracket or brace that closed the container just read.
    const char* closing_bracket();

    // Keeps `what` as the document's error and returns it.
    Res<void> fail(std::string what);
    // "`what` at line L column C".
    Res<void> fail_at(const char* at, std::string_view what);
    Res<void> fail_at(Location where, std::string_view what);
    // A parser failure: the text is diagnosed again to name the problem and
    // its place exactly; `near` is used when the diagnosis finds nothing.
    Res<void> fail_syntax(simdjson::error_code code, const char* near);
};

// The kind of `v` without using it up; an unreadable token is a syntax
// error.
Res<Kind> probe(Value& v);
// "invalid type: <what v holds>, expected <expected>" at `v`.
Res<void> mismatch(Value& v, Kind found, std::string_view expected);

// Opens the private side of `Value` to the reader's own files.
struct Access {
    static_assert(sizeof(od::value) <= sizeof(Value::m_handle), "the value handle must fit inline");
    static_assert(std::is_trivially_copyable_v<od::value>, "the value handle is copied bytewise");

    static Value root(Cursor& cursor, const char* start) {
        Value v;
        v.m_cursor = &cursor;
        v.m_root = true;
        v.m_start = start;
        return v;
    }
    static Value child(Cursor& cursor, od::value handle, const char* start,
                       const char* key = nullptr) {
        Value v;
        v.m_cursor = &cursor;
        v.m_start = start;
        v.m_key = key;
        std::memcpy(v.m_handle, &handle, sizeof handle);
        return v;
    }
    static Cursor& cursor(Value& v) { return *v.m_cursor; }
    static const char* start(const Value& v) { return v.m_start; }
    static const char* key(const Value& v) { return v.m_key; }
    static void use(Value& v) { v.m_used = true; }

    // Runs `op` on the parser's handle: the document itself for the
    // top-level value (the parser reads top-level scalars only that way),
    // the value handle otherwise.
    template <class Op> static auto with(Value& v, Op op) {
        if (v.m_root)
            return op(v.m_cursor->doc);
        od::value handle;
        std::memcpy(&handle, v.m_handle, sizeof handle);
        auto result = op(handle);
        std::memcpy(v.m_handle, &handle, sizeof handle);
        return result;
    }
};

} // namespace json
