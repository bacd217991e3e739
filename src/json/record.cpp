/*
 * Fills a record from either JSON form by turning each member or element into a field index and
 * passing it to the `read_field` callback. The kind of the value picks the form, and any other
 * kind is a mismatch. The object form finds the index by name and marks it as seen, while the
 * array form uses the element's position. Both check for absent fields only after the walk has
 * succeeded, so an error inside the value is reported first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "json/cursor.h"
#include "json/reader.h"

namespace json {
namespace {

std::string count_text(size_t n) {
    return std::to_string(n) + (n == 1 ? " element" : " elements");
}

Res<void> read_object_form(Value& value, std::span<const std::string_view> names, Rules rules,
                           const std::function<Res<void>(size_t, Value&)>& read_field) {
    Cursor& cursor = Access::cursor(value);
    std::vector<bool> seen(names.size(), false);
    TRY_VOID(value.read_members([&](std::string_view name, Value& v) -> Res<void> {
        size_t i = 0;
        while (i < names.size() && names[i] != name)
            ++i;
        // Leaves before the duplicate check, so an unknown key may be repeated without an error.
        if (i == names.size())
            return {}; // an unknown key: its value is skipped (and checked)
        if (seen[i])
            return cursor.fail_at(Access::key(v), "duplicate field `" + std::string(name) + "`");
        // Marked before the read, so a key counts as present whatever its value holds.
        seen[i] = true;
        return read_field(i, v);
    }));
    if (rules.absent == Absent::Keep)
        return {};
    // The default `required` of SIZE_MAX makes the limit `names.size()`. With 5 names and
    // `required` 3, only indexes 0 to 2 are checked.
    for (size_t i = 0; i < std::min(names.size(), rules.required); ++i)
        if (!seen[i])
            return cursor.fail_at(cursor.closing_bracket(),
                                  "missing field `" + std::string(names[i]) + "`");
    return {};
}

Res<void> read_array_form(Value& value, std::span<const std::string_view> names, Rules rules,
                          const std::function<Res<void>(size_t, Value&)>& read_field) {
    Cursor& cursor = Access::cursor(value);
    const std::string expected = rules.absent == Absent::Error
                                     ? "an array of " + count_text(names.size())
                                     : "an array of at most " + count_text(names.size());
    size_t count = 0;
    TRY_VOID(value.read_elements([&](Value& v) -> Res<void> {
        // Tested before the read, which keeps the index passed on below `names.size()`. With 2
        // names, a third element fails here under either `absent` rule.
        if (count == names.size())
            return cursor.fail_at(Access::start(v), "too many elements, expected " + expected);
        return read_field(count++, v);
    }));
    if (count < names.size() && rules.absent == Absent::Error)
        return cursor.fail_at(cursor.closing_bracket(),
                              "invalid length " + std::to_string(count) + ", expected " + expected);
    return {};
}

} // namespace

Res<void> read_fields(Value& value, std::span<const std::string_view> names, Rules rules,
                      const std::function<Res<void>(size_t, Value&)>& read_field) {
    Kind kind = TRY(probe(value));
    if (kind == Kind::Object)
        return read_object_form(value, names, rules, read_field);
    if (kind == Kind::Array)
        return read_array_form(value, names, rules, read_field);
    return mismatch(value, kind, "a record: an object or an array");
}

} // namespace json
