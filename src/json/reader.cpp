/*
 * Walks a JSON document once, front to back, and hands its values to callbacks as `Value` objects
 * that wrap the parser's handles. Both document entry points go through `read_padded`, which sets
 * up the `Cursor`, runs the callback on the root, skips the root if it was left unread and refuses
 * trailing text. A typed read starts with `begin`, takes its result from the parser and marks the
 * value used on success. All values of a document share the one `Cursor`, which keeps the first
 * failure, so later reads repeat that error instead of touching the parser.
 */
#include "json/reader.h"

#include <cassert>
#include <limits>

#include "base/utf8.h"
#include "json/cursor.h"
#include "json/integer.h"

namespace json {
namespace {

using simdjson::SUCCESS;

Kind kind_of(od::json_type type) {
    switch (type) {
    case od::json_type::array:
        return Kind::Array;
    case od::json_type::object:
        return Kind::Object;
    case od::json_type::number:
        return Kind::Number;
    case od::json_type::string:
        return Kind::String;
    case od::json_type::boolean:
        return Kind::Bool;
    case od::json_type::null:
        return Kind::Null;
    }
    return Kind::Null;
}

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// There are two overloads because `Access::with` passes either a value handle or the document
// itself, and only the document's token comes wrapped in a result. A failed one becomes an empty
// view.
std::string_view raw_of(od::value& handle) {
    return handle.raw_json_token();
}
std::string_view raw_of(od::document& doc) {
    std::string_view raw;
    return doc.raw_json_token().get(raw) == SUCCESS ? raw : std::string_view{};
}

// The value's own token, without the white space the parser counts with it.
std::string_view token_of(Value& v) {
    std::string_view raw = Access::with(v, [](auto& h) { return raw_of(h); });
    while (!raw.empty() && is_white(raw.back()))
        raw.remove_suffix(1);
    return raw;
}

// At most `limit` bytes of `text`, cut at a character boundary.
std::string shortened(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // The dots come on top of `limit`. With a limit of 40 and a two-byte character starting at
    // byte 39, the cut falls at 39, so the character is left out whole.
    return std::string(text.substr(0, utf8::boundary(text, limit))) + "...";
}

std::string describe(Value& v, Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "boolean `" + std::string(token_of(v)) + "`";
    case Kind::Number: {
        std::string_view token = token_of(v);
        // A fraction or an exponent makes it floating point, so `1e3` is described as such even
        // though its value is whole.
        bool integral = token.find_first_of(".eE") == std::string_view::npos;
        return (integral ? "integer `" : "floating point `") + shortened(token, 40) + "`";
    }
    case Kind::String:
        return "string " + shortened(token_of(v), 40);
    case Kind::Array:
        return "array";
    case Kind::Object:
        return "object";
    }
    return "value";
}

// Guards every read: after a failure the document is not touched again, and
// a value is read once.
Res<void> begin(Value& v) {
    Cursor& cursor = Access::cursor(v);
    if (cursor.failed)
        return err(cursor.failure);
    assert(!v.used() && "a JSON value is read once");
    // Where asserts are compiled out, this test still turns a second read into an error of the
    // document.
    if (v.used())
        return cursor.fail_at(Access::start(v), "value read twice");
    return {};
}

// Reads a number token as an integer within [low, high]; `expected` names
// the type in errors.
Res<i128> read_integer_in(Value& v, i128 low, i128 high, std::string_view expected) {
    TRY_VOID(begin(v));
    Cursor& cursor = Access::cursor(v);
    Kind kind = TRY(probe(v));
    // The helpers return a `Res<void>`, so their error is taken out and wrapped again for this
    // result type.
    if (kind != Kind::Number)
        return err(mismatch(v, kind, expected).error());
    // Taken before the parser steps over the value. The view points into the padded text, so it
    // can still be quoted in the range error below.
    std::string_view token = token_of(v);
    Integer integer = read_integer(token);
    // Let the parser check the token and step over it. Integers that are
    // exact here may be rounded there; only the check is wanted.
    double checked = 0;
    if (auto code = Access::with(v, [&](auto& h) { return h.get_double().get(checked); });
        code != SUCCESS)
        return err(cursor.fail_syntax(code, Access::start(v)).error());
    // This comes after the parser's check so that a malformed token such as `01` is a syntax
    // error, while a valid `1.5` is a type mismatch.
    if (integer.shape == Integer::Shape::NotInteger)
        return err(mismatch(v, Kind::Number, expected).error());
    // Two limits apply: `3000000000` fits 128 bits but is above the `high` of `read_i32`, and both
    // cases give the same message.
    if (!integer.fits || integer.value < low || integer.value > high)
        return err(cursor
                       .fail_at(Access::start(v), "invalid value: integer `" +
                                                      shortened(token, 60) + "`, expected " +
                                                      std::string(expected))
                       .error());
    Access::use(v);
    return integer.value;
}

// Two names a and b give: one of `a`, `b`.
std::string variant_list(std::span<const std::string_view> names) {
    std::string list = "one of ";
    for (size_t i = 0; i < names.size(); ++i)
        list.append(i ? ", `" : "`").append(names[i]).append("`");
    return list;
}

// Returns `names.size()` for an unknown name, so callers must compare before using the result as
// an index.
size_t index_of(std::span<const std::string_view> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return names.size();
}

// Nesting depth of the containers being read, kept for the duration of one
// container's walk.
struct Nest {
    explicit Nest(Cursor& cursor) : cursor(cursor) { ++cursor.depth; }
    // Runs on the early returns of a failed read too, which keeps the depth balanced.
    ~Nest() { --cursor.depth; }
    // A copy would lower the depth a second time when destroyed.
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    Cursor& cursor;
};

// Refuses a container (starting at `at`) nested deeper than `max_depth`; the
// caller's `Nest` counts it already.
Res<void> check_depth(Cursor& cursor, const char* at) {
    // The container itself is already counted, so the 1024th level passes and the 1025th is
    // refused.
    if (cursor.depth > max_depth)
        return cursor.fail_at(at, "nesting deeper than " + std::to_string(max_depth) + " levels");
    return {};
}

// Opens `v` for a walk over its elements: the read guards, the type, the
// depth (the caller's `Nest` already counts this array), then the parser's
// own array.
Res<od::array> open_array(Value& v) {
    TRY_VOID(begin(v));
    Kind kind = TRY(probe(v));
    if (kind != Kind::Array)
        return err(mismatch(v, kind, "an array").error());
    Cursor& cursor = Access::cursor(v);
    TRY_VOID(check_depth(cursor, Access::start(v)));
    od::array array;
    if (auto code = Access::with(v, [&](auto& h) { return h.get_array().get(array); });
        code != SUCCESS)
        return err(cursor.fail_syntax(code, Access::start(v)).error());
    return array;
}

} // namespace

Res<Kind> probe(Value& v) {
    Cursor& cursor = Access::cursor(v);
    if (cursor.failed)
        return err(cursor.failure);
    od::json_type type{};
    if (auto code = Access::with(v, [&](auto& h) { return h.type().get(type); }); code != SUCCESS)
        return err(cursor.fail_syntax(code, Access::start(v)).error());
    return kind_of(type);
}

Res<void> mismatch(Value& v, Kind found, std::string_view expected) {
    return Access::cursor(v).fail_at(Access::start(v), "invalid type: " + describe(v, found) +
                                                           ", expected " + std::string(expected));
}

// Answers `Null` for a used value, after a failure and for an unreadable token as well, and
// records no error itself. A caller that sees `Null` must still read or skip the value to learn
// whether it really is null.
Kind Value::kind() {
    if (m_used || m_cursor->failed)
        return Kind::Null;
    od::json_type type{};
    if (Access::with(*this, [&](auto& h) { return h.type().get(type); }) != SUCCESS)
        return Kind::Null;
    return kind_of(type);
}

Location Value::location() const {
    return m_cursor->location_of(m_start);
}

// The padded text holds the same bytes as the text given, so a distance in one is an offset in the
// other.
size_t Value::offset() const {
    return static_cast<size_t>(m_start - m_cursor->base);
}

size_t Value::text_size() const {
    return m_cursor->text.size();
}

Location Value::key_location() const {
    // Where asserts are compiled out, a value without a key falls back to its own start.
    assert(m_key && "only a member's value has a key");
    return m_cursor->location_of(m_key ? m_key : m_start);
}

Res<void> Value::read_bool(bool& out) {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    if (kind != Kind::Bool)
        return mismatch(*this, kind, "a boolean");
    // Read into a local so that `out` keeps its old content when the read fails.
    bool value = false;
    if (auto code = Access::with(*this, [&](auto& h) { return h.get_bool().get(value); });
        code != SUCCESS)
        return m_cursor->fail_syntax(code, m_start);
    out = value;
    m_used = true;
    return {};
}

Res<void> Value::read_string(std::string& out) {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    if (kind != Kind::String)
        return mismatch(*this, kind, "a string");
    std::string_view text;
    if (auto code = Access::with(*this, [&](auto& h) { return h.get_string().get(text); });
        code != SUCCESS)
        return m_cursor->fail_syntax(code, m_start);
    // The view points into memory tied to the parser, which ends with the document, so the text is
    // copied out.
    out.assign(text);
    m_used = true;
    return {};
}

Res<void> Value::read_i32(int32_t& out) {
    // The range is checked before the cast, so narrowing loses nothing, and `TRY` returns before
    // `out` is assigned on an error.
    out = static_cast<int32_t>(TRY(read_integer_in(*this, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max(), "i32")));
    return {};
}

Res<void> Value::read_u64(uint64_t& out) {
    out = static_cast<uint64_t>(
        TRY(read_integer_in(*this, 0, std::numeric_limits<uint64_t>::max(), "u64")));
    return {};
}

Res<void> Value::read_i128(i128& out) {
    // All 128 bits set and shifted right once give 2^127 - 1. The lower bound is written as -high
    // - 1 because 2^127 itself cannot be held in an `i128`.
    const i128 high = static_cast<i128>(~static_cast<unsigned __int128>(0) >> 1);
    out = TRY(read_integer_in(*this, -high - 1, high, "i128"));
    return {};
}

Res<void> Value::read_f64(double& out) {
    TRY_VOID(begin(*this));
    double value = 0;
    // The number is tried first and the kind is asked only after a refusal, which saves a probe on
    // good input. Integers are accepted too: `3` reads as 3.0.
    auto code = Access::with(*this, [&](auto& h) { return h.get_double().get(value); });
    if (code == simdjson::INCORRECT_TYPE) {
        Kind kind = TRY(probe(*this));
        return mismatch(*this, kind, "f64");
    }
    if (code != SUCCESS)
        return m_cursor->fail_syntax(code, m_start);
    out = value;
    m_used = true;
    return {};
}

namespace {

// The array `handle` (known to be one) starting at `start`, whose numbers must
// fill `out` exactly. The inner loop of large distributions: numbers are
// taken straight from the parser, and only a number that fails goes through
// `read_f64` again for its error.
template <class Handle>
Res<void> read_numbers(Cursor& cursor, Handle& handle, const char* start, std::span<double> out) {
    Nest nest(cursor);
    TRY_VOID(check_depth(cursor, start));
    od::array array;
    if (auto code = handle.get_array().get(array); code != SUCCESS)
        return cursor.fail_syntax(code, start);
    auto expected = [&] { return "an array of " + std::to_string(out.size()) + " numbers"; };
    // Where the last number stood, found only when an error needs it.
    od::value last;
    size_t count = 0;
    for (auto item : array) {
        od::value number;
        // An element that cannot be fetched has no token to point at, so the fallback place is the
        // last good number, or the start of the array when there is none.
        if (auto code = std::move(item).get(number); code != SUCCESS)
            return cursor.fail_syntax(code, count ? last.raw_json_token().data() : start);
        // Tested before the write below, so `out[count]` stays inside the span. With a span of 3,
        // a fourth element is reported at its own position.
        if (count == out.size())
            return cursor.fail_at(number.raw_json_token().data(),
                                  "too many elements, expected " + expected());
        // Numbers go straight into the caller's span, so after an error its first elements may
        // already be overwritten.
        if (number.get_double().get(out[count]) != SUCCESS) {
            Value value = Access::child(cursor, number, number.raw_json_token().data());
            return value.read_f64(out[count]);
        }
        last = number;
        ++count;
    }
    // The loop has just ended, so the parser stands behind the bracket, as `closing_bracket`
    // requires. `[1, 2]` for a span of 3 is reported at the bracket as invalid length 2.
    if (count < out.size())
        return cursor.fail_at(cursor.closing_bracket(), "invalid length " + std::to_string(count) +
                                                            ", expected " + expected());
    return {};
}

} // namespace

Res<void> Value::read_f64s(std::span<double> out) {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    if (kind != Kind::Array)
        return mismatch(*this, kind, "an array");
    // No `Nest` is needed here, since `read_numbers` counts and checks the depth of this array
    // itself.
    TRY_VOID(
        Access::with(*this, [&](auto& h) { return read_numbers(*m_cursor, h, m_start, out); }));
    m_used = true;
    return {};
}

// Appends the tuples flat after whatever `out` already holds and returns their number: with a
// width of 3, two tuples add six doubles and the result is 2. After a failure the elements
// appended so far stay in `out`, including the unfilled rest of a tuple that broke off.
Res<size_t> Value::read_f64_tuples(size_t width, std::vector<double>& out) {
    // Must stand before `open_array`, whose depth check relies on this array being counted.
    Nest nest(*m_cursor);
    od::array array = TRY(open_array(*this));
    const char* near = m_start;
    size_t count = 0;
    for (auto item : array) {
        od::value tuple;
        if (auto code = std::move(item).get(tuple); code != SUCCESS)
            return err(m_cursor->fail_syntax(code, near).error());
        near = tuple.raw_json_token().data();
        od::json_type type{};
        if (auto code = tuple.type().get(type); code != SUCCESS)
            return err(m_cursor->fail_syntax(code, near).error());
        if (type != od::json_type::array) {
            Value value = Access::child(*m_cursor, tuple, near);
            return err(mismatch(value, kind_of(type), "an array").error());
        }
        size_t at = out.size();
        out.resize(at + width);
        // The span is made anew for each tuple because the `resize` above may have moved the
        // storage.
        TRY_VOID(read_numbers(*m_cursor, tuple, near, std::span(out).subspan(at, width)));
        ++count;
    }
    m_used = true;
    return count;
}

// Accepts a plain string or an object with that name as its only key and null as its value. With
// the names a and b, both `"b"` and `{"b": null}` return 1.
Res<size_t> Value::read_variant(std::span<const std::string_view> names) {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    if (kind == Kind::String) {
        std::string name;
        // `read_string` repeats the guard and the probe, which is fine because neither uses the
        // value up.
        TRY_VOID(read_string(name));
        size_t index = index_of(names, name);
        if (index == names.size())
            return err(m_cursor
                           ->fail_at(m_start, "unknown variant `" + shortened(name, 60) +
                                                  "`, expected " + variant_list(names))
                           .error());
        return index;
    }
    if (kind != Kind::Object)
        return err(mismatch(*this, kind, variant_list(names)).error());
    // The object form: {"Variant": null}.
    const std::string one_key = "an object with one key, the variant name: " + variant_list(names);
    size_t count = 0;
    size_t index = names.size();
    TRY_VOID(read_members([&](std::string_view name, Value& v) -> Res<void> {
        // Counted before the name is looked up, so a second key is refused at its own place even
        // when it names a known variant.
        if (++count > 1)
            return m_cursor->fail_at(Access::key(v), "invalid variant object, expected " + one_key);
        index = index_of(names, name);
        if (index == names.size())
            return m_cursor->fail_at(Access::key(v), "unknown variant `" + shortened(name, 60) +
                                                         "`, expected " + variant_list(names));
        Kind inner = TRY(probe(v));
        if (inner != Kind::Null)
            return mismatch(v, inner, "null");
        return v.skip();
    }));
    // An empty object never runs the callback and leaves `index` at `names.size()`, which must not
    // be returned as a variant.
    if (count == 0)
        return err(
            m_cursor->fail_at(m_start, "invalid variant object, expected " + one_key).error());
    return index;
}

// Reads the value through and drops it, so faults inside unwanted parts are still found. For a
// container the empty callbacks leave each child unused, which makes the walk call `skip` on it in
// turn; the depth check of the walks bounds this recursion.
Res<void> Value::skip() {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    simdjson::error_code code = SUCCESS;
    switch (kind) {
    case Kind::Array:
        return read_elements([](Value&) -> Res<void> { return {}; });
    case Kind::Object:
        return read_members([](std::string_view, Value&) -> Res<void> { return {}; });
    case Kind::Null: {
        bool null = false;
        code = Access::with(*this, [&](auto& h) { return h.is_null().get(null); });
        // A token that only begins like null can come back as a success holding false, so it is
        // turned into a failure here.
        if (code == SUCCESS && !null)
            code = simdjson::N_ATOM_ERROR;
        break;
    }
    case Kind::Bool: {
        bool value = false;
        code = Access::with(*this, [&](auto& h) { return h.get_bool().get(value); });
        break;
    }
    case Kind::Number: {
        double value = 0;
        code = Access::with(*this, [&](auto& h) { return h.get_double().get(value); });
        break;
    }
    case Kind::String: {
        std::string_view text;
        code = Access::with(*this, [&](auto& h) { return h.get_string().get(text); });
        break;
    }
    }
    if (code != SUCCESS)
        return m_cursor->fail_syntax(code, m_start);
    m_used = true;
    return {};
}

// Calls `each` for the elements in order. The `Value` passed in lives for one turn of the loop, so
// a callback must not keep a reference to it.
Res<void> Value::read_elements(const std::function<Res<void>(Value&)>& each) {
    Nest nest(*m_cursor);
    od::array array = TRY(open_array(*this));
    const char* near = m_start;
    for (auto item : array) {
        od::value handle;
        if (auto code = std::move(item).get(handle); code != SUCCESS)
            return m_cursor->fail_syntax(code, near);
        near = handle.raw_json_token().data();
        Value element = Access::child(*m_cursor, handle, near);
        TRY_VOID(each(element));
        // A callback may drop the error of a read and return success. The cursor still remembers
        // it, and the walk has to stop because the parser must not be used after a failure.
        if (m_cursor->failed)
            return err(m_cursor->failure);
        // An element the callback left alone is read through here, which checks its syntax and
        // moves the parser on to the next one.
        if (!element.used())
            TRY_VOID(element.skip());
    }
    m_used = true;
    return {};
}

// Calls `each` for the members in document order. A repeated key is handed out each time it
// occurs, so refusing or merging duplicates is up to the callback.
Res<void> Value::read_members(const std::function<Res<void>(std::string_view name, Value&)>& each) {
    TRY_VOID(begin(*this));
    Kind kind = TRY(probe(*this));
    if (kind != Kind::Object)
        return mismatch(*this, kind, "an object");
    Nest nest(*m_cursor);
    TRY_VOID(check_depth(*m_cursor, m_start));
    od::object object;
    if (auto code = Access::with(*this, [&](auto& h) { return h.get_object().get(object); });
        code != SUCCESS)
        return m_cursor->fail_syntax(code, m_start);
    const char* near = m_start;
    for (auto item : object) {
        od::field field;
        if (auto code = std::move(item).get(field); code != SUCCESS)
            return m_cursor->fail_syntax(code, near);
        const char* key = field.key().raw() - 1; // the opening quote
        // `near` follows the walk from key to value, so a failure that the diagnosis cannot place
        // is reported close to where reading stopped.
        near = key;
        std::string_view name;
        if (auto code = field.unescaped_key().get(name); code != SUCCESS)
            return m_cursor->fail_syntax(code, near);
        od::value handle = field.value();
        near = handle.raw_json_token().data();
        Value member = Access::child(*m_cursor, handle, near, key);
        TRY_VOID(each(name, member));
        if (m_cursor->failed)
            return err(m_cursor->failure);
        // As with array elements, an unread member is skipped so that the parser reaches the next
        // key.
        if (!member.used())
            TRY_VOID(member.skip());
    }
    m_used = true;
    return {};
}

Res<std::map<std::string, Value::Loose>> Value::read_members() {
    std::map<std::string, Loose> members;
    TRY_VOID(read_members([&](std::string_view name, Value& v) -> Res<void> {
        Loose loose;
        // Asked before the read, since a used value answers `Null`. A value that is not a string
        // keeps only its kind and is left for the walk to skip, which also brings up the error of
        // an unreadable token.
        loose.kind = v.kind();
        if (loose.kind == Kind::String)
            TRY_VOID(v.read_string(loose.text));
        // The last of several members with the same name wins.
        members.insert_or_assign(std::string(name), std::move(loose));
        return {};
    }));
    return members;
}

namespace {

Location nul_byte(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? Location{0, 0}
                                         : locate(text, static_cast<ptrdiff_t>(nul));
}

// Reads `text`, of which `padded` is a copy (or the same bytes) with the
// parser's padding after it.
Res<void> read_padded(std::string_view text, simdjson::padded_string_view padded,
                      const std::function<Res<void>(Value&)>& read) {
    if (Location at = nul_byte(text); at.line != 0)
        return err("NUL byte in the text at line " + std::to_string(at.line) + " column " +
                   std::to_string(at.column));
    od::parser parser; // its depth limit is `max_depth` too
    Cursor cursor;
    cursor.text = text;
    cursor.base = padded.data();
    const char* start = cursor.base;
    // Moves to the first byte of the root value, so errors about it do not point at leading white
    // space. For text of white space alone, `start` ends up at the end.
    while (start < cursor.base + text.size() && is_white(*start))
        ++start;
    if (auto code = parser.iterate(padded).get(cursor.doc); code != SUCCESS)
        return cursor.fail_syntax(code, start);

    Value root = Access::root(cursor, start);
    // The cursor's located error goes before whatever the callback returned. An error of the
    // callback's own, with no failed read behind it, is passed on unchanged.
    if (Res<void> read_back = read(root); !read_back)
        return cursor.failed ? err(cursor.failure) : read_back;
    if (cursor.failed) // the reader ignored a failure; the document is still bad
        return err(cursor.failure);
    if (!root.used())
        TRY_VOID(root.skip());
    const char* next = nullptr;
    // Success here is the bad case: the parser still has a token to stand on, as after the first
    // object in `{} {}`. At the true end the call fails and the document is accepted.
    if (cursor.doc.current_location().get(next) == SUCCESS)
        return cursor.fail_at(next, "trailing characters after the value");
    return {};
}

} // namespace

Res<void> read_document(std::string_view text, const std::function<Res<void>(Value&)>& read) {
    // The copy gives the parser the padding it needs behind the text. It lives only for this call,
    // so callbacks must copy what they want to keep.
    simdjson::padded_string padded(text);
    return read_padded(text, padded, read);
}

Res<void> read_document_in_place(std::string& text, const std::function<Res<void>(Value&)>& read) {
    // Adds room for the padding without changing the size. This may move the text, so earlier
    // pointers and views into it become invalid, and `data()` and `capacity()` must be asked for
    // afterwards.
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    return read_padded(
        text, simdjson::padded_string_view(text.data(), text.size(), text.capacity()), read);
}

} // namespace json
