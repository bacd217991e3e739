#include "json/cursor.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cassert>
#include <optional>

namespace json {
namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts nesting only, so that the diagnosis of a deeply nested text stops
// where the reader stopped instead of recursing without bound.
struct DepthHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthHandler> {
    size_t depth = 0;
    bool StartObject() { return ++depth <= max_depth; }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool StartArray() { return ++depth <= max_depth; }
    bool EndArray(rapidjson::SizeType) { return --depth, true; }
};

struct Diagnosis {
    std::string what;
    size_t offset;
};

// The on-demand parser finds faults lazily and cannot say precisely where
// they are; a second, strict event parser over the same text names the first
// fault and its exact offset. Runs only when reading has already failed.
std::optional<Diagnosis> diagnose(std::string_view text) {
    // Parsed in place, in a copy: the event parser then decodes strings
    // where they stand instead of on its own stack, whose first growth
    // computes an offset from a null pointer. Its UTF-8 check reads up to
    // three bytes past a sequence cut short by the end of the text: the NUL
    // bytes after the copy keep those reads inside it (and invalid).
    std::string copy(text);
    copy.append(4, '\0');
    rapidjson::InsituStringStream stream(copy.data());
    DepthHandler handler;
    rapidjson::Reader reader;
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(stream,
                                                                                          handler);
    if (!result.IsError())
        return std::nullopt;
    if (result.Code() == rapidjson::kParseErrorTermination)
        return Diagnosis{"nesting deeper than " + std::to_string(max_depth) + " levels",
                         result.Offset()};
    if (result.Code() == rapidjson::kParseErrorDocumentRootNotSingular)
        return Diagnosis{"trailing characters after the value", result.Offset()};
    std::string what = rapidjson::GetParseError_En(result.Code());
    if (!what.empty() && what.back() == '.')
        what.pop_back();
    if (!what.empty())
        what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return Diagnosis{std::move(what), result.Offset()};
}

} // namespace

Location locate(std::string_view text, ptrdiff_t at) {
    size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(at, 0)), text.size());
    std::string_view before = text.substr(0, offset);
    size_t line_start = before.rfind('\n');
    size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    size_t column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
    return {line, column};
}

const char* Cursor::closing_bracket() {
    // The parser stands on the token after the bracket (or at the end);
    // only white space lies between them.
    const char* next = nullptr;
    if (doc.current_location().get(next) != simdjson::SUCCESS)
        next = base + text.size();
    const char* p = next;
    while (p > base && is_white(p[-1]))
        --p;
    return p > base ? p - 1 : base;
}

Res<void> Cursor::fail(std::string what) {
    if (!failed) {
        failed = true;
        failure = std::move(what);
    }
    return err(failure);
}

Res<void> Cursor::fail_at(const char* at, std::string_view what) {
    return fail_at(location_of(at), what);
}

Res<void> Cursor::fail_at(Location where, std::string_view what) {
    return fail(std::string(what) + " at line " + std::to_string(where.line) + " column " +
                std::to_string(where.column));
}

Res<void> Cursor::fail_syntax(simdjson::error_code code, const char* near) {
    assert(code != simdjson::SUCCESS && "only a failure is diagnosed");
    if (failed)
        return err(failure);
    if (std::optional<Diagnosis> found = diagnose(text))
        return fail_at(base + found->offset, found->what);
    // The strict parser accepts what the reader refused: report the
    // reader's own words at the value it was reading.
    return fail_at(near, simdjson::error_message(code));
}

} // namespace json
