#include "json/splice.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <vector>

#include "json/writer.h"

namespace json {

namespace {

// Where each top-level value starts and ends, in bytes. The reader calls
// back at different points of a token: a container's events come just
// after its bracket; `null`, `true` and `false` just after the word; a
// string or a number while the stream still stands at its first byte (the
// reader parses those on a copy of the stream), so their end is found by
// reading on over the token, which the reader has already checked.
struct Spans : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Spans> {
    struct Span {
        std::string name; // empty in an array document
        size_t begin = 0;
        size_t end = 0;
    };
    const rapidjson::StringStream* stream = nullptr;
    std::string_view text;
    std::vector<Span> spans;
    int depth = 0;
    bool in_array = false;

    bool Null() { return word(4); }
    bool Bool(bool b) { return word(b ? 4 : 5); }
    bool Int(int) { return token(); }
    bool Uint(unsigned) { return token(); }
    bool Int64(int64_t) { return token(); }
    bool Uint64(uint64_t) { return token(); }
    bool Double(double) { return token(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return token(); }
    bool String(const char*, rapidjson::SizeType, bool) { return token(); }
    bool Key(const char* name, rapidjson::SizeType length, bool) {
        if (depth == 1)
            spans.push_back({std::string(name, length), 0, 0});
        return true;
    }
    bool StartObject() { return start(false); }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool StartArray() { return start(true); }
    bool EndArray(rapidjson::SizeType) { return end(); }

  private:
    size_t at() const { return stream->Tell(); }

    // The span of the value being read at the top level, or none.
    Span* top() {
        if (depth != 1)
            return nullptr;
        if (in_array)
            spans.push_back({});
        return &spans.back();
    }
    bool word(size_t length) {
        if (Span* span = top()) {
            span->end = at();
            span->begin = span->end - length;
        }
        return true;
    }
    bool token() {
        if (Span* span = top()) {
            span->begin = at();
            span->end = token_end(span->begin);
        }
        return true;
    }
    bool start(bool array) {
        if (depth == 0)
            in_array = array;
        else if (Span* span = top())
            span->begin = at() - 1;
        ++depth;
        return true;
    }
    bool end() {
        --depth;
        if (depth == 1)
            spans.back().end = at();
        return true;
    }
    // One past the string or number that starts at `begin`.
    size_t token_end(size_t begin) const {
        size_t i = begin;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            return std::min(i + 1, text.size());
        }
        while (i < text.size() &&
               std::string_view(" \t\r\n,]}").find(text[i]) == std::string_view::npos)
            ++i;
        return i;
    }
};

} // namespace

std::string quoted(std::string_view text) {
    Writer w;
    w.write_string(text);
    Res<std::string> out = std::move(w).finish();
    return out ? *out : std::string("\"\"");
}

Res<std::string> splice(std::string_view text, std::span<const Edit> edits,
                        std::span<const std::string_view> names) {
    const std::string copy(text);
    rapidjson::StringStream stream(copy.c_str());
    Spans spans;
    spans.stream = &stream;
    spans.text = copy;
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag>(
            stream, spans);
    if (!parsed)
        return err(std::string("cannot read the document: ") +
                   rapidjson::GetParseError_En(parsed.Code()));
    // The replacements from the last one back, so earlier offsets hold.
    std::vector<std::pair<const Spans::Span*, const std::string*>> changes;
    for (const Edit& edit : edits) {
        const Spans::Span* found = nullptr;
        if (spans.in_array) {
            const auto index = static_cast<size_t>(
                std::find(names.begin(), names.end(), edit.first) - names.begin());
            if (index < spans.spans.size())
                found = &spans.spans[index];
        } else {
            for (const Spans::Span& span : spans.spans)
                if (span.name == edit.first)
                    found = &span;
        }
        if (found == nullptr)
            return err("no member `" + std::string(edit.first) + "` to change");
        for (const auto& change : changes)
            if (change.first == found)
                return err("member `" + std::string(edit.first) + "` changed twice");
        changes.emplace_back(found, &edit.second);
    }
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first->begin > b.first->begin; });
    std::string out(text);
    for (const auto& [span, value] : changes)
        out.replace(span->begin, span->end - span->begin, *value);
    return out;
}

} // namespace json
