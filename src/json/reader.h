// The program's one JSON reader: settings, font description, language tables
// and the game state all go through it.
//
// A document is read front to back, once, by a pull reader: the caller is
// handed the top-level `Value` and asks it for what it expects (a bool, an
// i32, a record of fields, the elements of an array ...). Every value the
// caller does not read is still checked in full, so a document is accepted
// only if it is valid JSON as a whole, with exactly one value and nothing but
// white space after it.
//
// Every error names the problem and where it is, 1-based:
//   "expected `,` or `]` at line 2 column 7"
//   "missing field `lang` at line 13 column 1"        (at the object's `}`)
//   "duplicate field `width` at line 3 column 3"      (at the second key)
//   "invalid type: floating point `60.0`, expected i32 at line 5 column 18"
//
// Numbers are converted from their text exactly: integers by checked digit
// loops, doubles correctly rounded.
//
// Usage, a record:
//   struct Font { std::string file; int32_t size = 0; };
//   constexpr std::array<json::Field<Font>, 2> font_fields{{
//       {"file", [](json::Value& v, Font& f) { return v.read_string(f.file); }},
//       {"size", [](json::Value& v, Font& f) { return v.read_i32(f.size); }},
//   }};
//   Res<Font> font = json::read_document<Font>(text, [](json::Value& v, Font& f) {
//       return json::read_record(v, font_fields, json::strict, f);
//   });
//
// Usage, a table of strings (a member named twice keeps its later value, and
// the members come back sorted by name, byte-wise):
//   std::optional<json::Members> members; // stays empty if not an object
//   TRY_VOID(json::read_document(text, [&](json::Value& v) -> Res<void> {
//       if (v.kind() != json::Kind::Object)
//           return v.skip();      // still checked: a syntax error wins
//       members = TRY(v.read_members());
//       return {};
//   }));
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/int128.h"

namespace json {

using ::i128;

// A place in the document text; line and column count from 1, the column in
// bytes.
struct Location {
    size_t line = 1;
    size_t column = 1;
    bool operator==(const Location&) const = default;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Cursor; // the reader's private state, shared by the values of one document

// One value of the document being read. A value is read once: after a typed
// read, `skip`, `read_members` or a walk over its elements or members it is
// used up. Reads fail with a located error when the JSON holds another type.
class Value {
  public:
    // The value's kind, found without using it up. An unreadable token reads
    // as Null here; the typed read then reports the syntax error.
    Kind kind();
    // Where the value starts.
    Location location() const;
    // Where the value starts, in bytes from the start of the text, and the
    // size of the whole text: enough to size buffers ahead of a large read.
    size_t offset() const;
    size_t text_size() const;

    Res<void> read_bool(bool& out);
    // A string, with its escapes decoded; the text is valid UTF-8.
    Res<void> read_string(std::string& out);
    // An integer without fraction or exponent that fits in 32 signed bits.
    Res<void> read_i32(int32_t& out);
    // A non-negative integer without fraction or exponent within 64 bits.
    Res<void> read_u64(uint64_t& out);
    // An integer without fraction or exponent within signed 128 bits.
    Res<void> read_i128(i128& out);
    // Any number, integers included, correctly rounded; `null` is refused, as
    // is a number too large for a double.
    Res<void> read_f64(double& out);
    // An enum variant written as its exact name, or as an object with the
    // name as its only key and `null` as its value: "Windowed" or
    // {"Windowed": null}. Yields the variant's index in `names`.
    Res<size_t> read_variant(std::span<const std::string_view> names);

    // An array of exactly `out.size()` numbers, each read as by `read_f64`.
    Res<void> read_f64s(std::span<double> out);
    // An array of tuples, each an array of exactly `width` numbers read as by
    // `read_f64s`, appended to `out` in order. Yields the number of tuples.
    // The walk for large grids of numbers: no call per tuple.
    Res<size_t> read_f64_tuples(size_t width, std::vector<double>& out);

    // Checks the value and everything in it, keeping nothing.
    Res<void> skip();

    // Calls `each` for every element of an array, in order. An element that
    // `each` leaves unread is skipped (and checked).
    Res<void> read_elements(const std::function<Res<void>(Value&)>& each);
    // Calls `each` for every member of an object, in document order, with the
    // (unescaped) name; `key_location` of the member's value tells where the
    // name stands.
    Res<void> read_members(const std::function<Res<void>(std::string_view name, Value&)>& each);

    // A member's value kept for later: its kind, and the text when it is a
    // string.
    struct Loose {
        Kind kind = Kind::Null;
        std::string text;
        bool operator==(const Loose&) const = default;
    };
    // Every member of an object, sorted by name (byte-wise); a name given
    // twice keeps its later value. Values that are not strings are checked
    // and kept as their kind only.
    Res<std::map<std::string, Loose>> read_members();

    // For a member's value: where the member's name starts.
    Location key_location() const;

    // Whether the value was used up.
    bool used() const { return m_used; }

  private:
    friend struct Access; // the reader's internals make and open values
    Value() = default;

    Cursor* m_cursor = nullptr;
    const char* m_start = nullptr; // where the value's text starts
    const char* m_key = nullptr;   // where its member name starts, if any
    bool m_root = false;           // the top-level value, read through the document itself
    bool m_used = false;
    // The parser's handle on this value, kept inline: one value per number
    // of a large distribution must not cost an allocation.
    alignas(8) unsigned char m_handle[32] = {};
};

using Members = std::map<std::string, Value::Loose>;

// Reads `text` as one JSON document: hands its top-level value to `read`,
// skips (and checks) whatever `read` left unread, then checks that nothing
// but white space follows. An embedded NUL byte is an error.
Res<void> read_document(std::string_view text, const std::function<Res<void>(Value&)>& read);

// As `read_document`, for a large text that the reader may pad in place (it
// only grows the string's capacity) instead of copying it.
Res<void> read_document_in_place(std::string& text, const std::function<Res<void>(Value&)>& read);

template <class T> Res<T> read_document(std::string_view text, Res<void> (*read)(Value&, T&)) {
    T out{};
    TRY_VOID(read_document(text, [&](Value& v) { return read(v, out); }));
    return out;
}

// A field of a record: its key and how its value is read into the record.
template <class T> struct Field {
    std::string_view name;
    Res<void> (*read)(Value&, T&);
};

// What a record does with an absent key (object form) or a short array
// (array form): refuse it, or leave the field at the value it already has
// (the caller starts from the zero value).
enum class Absent { Error, Keep };

struct Rules {
    Absent absent = Absent::Error;
    // With `Absent::Error`, the fields from this index on may still be
    // absent (keys added to a file after it first shipped): they keep their
    // value. The array form is unaffected.
    size_t required = SIZE_MAX;
};

// Settings and descriptions: every field required; the array form must hold
// exactly one value per field.
inline constexpr Rules strict{Absent::Error};
// Saved state: absent fields and a missing array tail keep their zero value.
inline constexpr Rules lenient{Absent::Keep};

// The record reader behind `read_record`: the object form takes the keys in
// any order, skips unknown keys with their values (still checked), refuses a
// duplicate key, and treats absent keys by `rules`; the array form takes the
// values in field order and refuses extra values. `read_field(i, v)` reads
// field i.
Res<void> read_fields(Value& value, std::span<const std::string_view> names, Rules rules,
                      const std::function<Res<void>(size_t, Value&)>& read_field);

// Reads `value` (an object or an array) into `out` by the field table.
template <class T, size_t N>
Res<void> read_record(Value& value, const std::array<Field<T>, N>& fields, Rules rules, T& out) {
    std::array<std::string_view, N> names;
    for (size_t i = 0; i < N; ++i)
        names[i] = fields[i].name;
    return read_fields(value, names, rules,
                       [&](size_t i, Value& v) { return fields[i].read(v, out); });
}

// An enum read by its variant names, listed in the enum's order.
template <class E, size_t N>
Res<void> read_enum(Value& value, const std::array<std::string_view, N>& names, E& out) {
    size_t index = TRY(value.read_variant(names));
    out = static_cast<E>(index);
    return {};
}

} // namespace json
