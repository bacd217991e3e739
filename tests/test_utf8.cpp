// UTF-8: the two walking rules side by side on well-formed and malformed
// text, the validators agreeing, decoding and encoding at the edges of each
// sequence length, and the cuts that never split a character.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace {

using namespace std::string_view_literals;

struct Case {
    std::string_view name;
    std::string_view bytes;
    size_t values;               // what `count` gives: each malformed byte one U+FFFD
    size_t starts;               // what `count_starts` gives: bytes that are not 10xxxxxx
    std::optional<size_t> fault; // the byte `check` names, if any
};

// Where the rules agree (well-formed text) and where each malformed form
// makes them part.
const Case kCases[] = {
    {"empty", ""sv, 0, 0, std::nullopt},
    {"ascii", "abc"sv, 3, 3, std::nullopt},
    {"one of each length", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"sv, 4, 4, std::nullopt},
    {"last before the surrogates", "\xed\x9f\xbf"sv, 1, 1, std::nullopt},
    {"first after the surrogates", "\xee\x80\x80"sv, 1, 1, std::nullopt},
    {"U+10FFFF", "\xf4\x8f\xbf\xbf"sv, 1, 1, std::nullopt},
    {"NUL is a character", "a\0b"sv, 3, 3, std::nullopt},
    {"overlong two bytes", "\xc0\xaf"sv, 2, 1, 0},
    {"overlong three bytes", "x\xe0\x80\xaf"sv, 4, 2, 1},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf"sv, 4, 1, 0},
    {"surrogate", "\xed\xa0\x80"sv, 3, 1, 0},
    {"past U+10FFFF", "\xf4\x90\x80\x80"sv, 4, 1, 0},
    {"lead byte past F4", "\xf5\x80\x80\x80"sv, 4, 1, 0},
    {"truncated at the end", "a\xe2\x82"sv, 3, 2, 1},
    {"truncated before ascii", "\xe2\x82z"sv, 3, 2, 0},
    {"stray continuation",
     "\x80"
     "a"sv,
     2, 1, 0},
    {"byte FF", "ab\xff"sv, 3, 3, 2},
};

TEST(Utf8, CountsAndValidityByRule) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(utf8::count(c.bytes), c.values);
        EXPECT_EQ(utf8::count_starts(c.bytes), c.starts);
        const std::optional<std::string> fault = utf8::check(c.bytes);
        if (c.fault)
            EXPECT_EQ(fault, "invalid utf-8 sequence at byte " + std::to_string(*c.fault));
        else
            EXPECT_EQ(fault, std::nullopt);
        // The fast validator and the one that names the byte keep one rule.
        EXPECT_EQ(utf8::valid(c.bytes), !c.fault);
    }
}

// The reason the maps count by starts: a file read in pieces is measured
// piece by piece, and the sum is the count of the whole, wherever the pieces
// split a sequence.
TEST(Utf8, StartsAddUpOverAnySplit) {
    for (const Case& c : kCases)
        for (size_t at = 0; at <= c.bytes.size(); ++at)
            EXPECT_EQ(utf8::count_starts(c.bytes.substr(0, at)) +
                          utf8::count_starts(c.bytes.substr(at)),
                      c.starts)
                << c.name << " split at " << at;
}

TEST(Utf8, WalksYieldWhatTheyCount) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name));
        std::vector<char32_t> values;
        for (size_t pos = 0; pos < c.bytes.size();)
            values.push_back(utf8::next(c.bytes, pos));
        EXPECT_EQ(values.size(), c.values);

        std::string joined;
        size_t pos = 0;
        for (size_t n = 0; n < c.starts; ++n) {
            const std::string_view one = utf8::next_char(c.bytes, pos);
            EXPECT_FALSE(one.empty());
            joined += one;
        }
        EXPECT_EQ(pos, c.bytes.size());
        // Only continuation bytes before the first start are skipped.
        const size_t first_start = c.bytes.find_first_not_of('\x80');
        EXPECT_EQ(joined, first_start == std::string_view::npos ? "" : c.bytes.substr(first_start));
    }
}

TEST(Utf8, DecodesWellFormedAndReplacesEachBadByte) {
    const struct {
        std::string_view bytes;
        std::vector<char32_t> values;
    } cases[] = {
        {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"sv, {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}},
        {"\xc0\xafx"sv, {utf8::kReplacement, utf8::kReplacement, U'x'}},
        {"\xed\xa0\x80"sv, {utf8::kReplacement, utf8::kReplacement, utf8::kReplacement}},
        {"\xe2\x82"sv, {utf8::kReplacement, utf8::kReplacement}},
        {"\xef\xbf\xbd"sv, {utf8::kReplacement}},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> values;
        for (size_t pos = 0; pos < c.bytes.size();)
            values.push_back(utf8::next(c.bytes, pos));
        EXPECT_EQ(values, c.values) << c.bytes;
    }
}

TEST(Utf8, EncodesEachLengthAtItsEdges) {
    const struct {
        char32_t value;
        size_t length;
    } cases[] = {
        {U'\0', 1},  {0x7F, 1},   {0x80, 2},   {0x7FF, 2},   {0x800, 3},
        {0xD7FF, 3}, {0xE000, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4},
    };
    for (const auto& c : cases) {
        std::string bytes;
        utf8::append(bytes, c.value);
        EXPECT_EQ(bytes.size(), c.length) << std::hex << static_cast<uint32_t>(c.value);
        EXPECT_TRUE(utf8::valid(bytes));
        size_t pos = 0;
        EXPECT_EQ(utf8::next(bytes, pos), c.value);
        EXPECT_EQ(pos, bytes.size());
    }
}

TEST(Utf8, CutsFallOnCharacterStarts) {
    const std::string_view text = "a\xc3\xa9\xe2\x82\xac"sv; // a, e acute, euro sign
    const struct {
        size_t chars;
        std::string_view head;
    } heads[] = {{0, ""sv}, {1, "a"sv}, {2, "a\xc3\xa9"sv}, {3, text}, {9, text}};
    for (const auto& c : heads)
        EXPECT_EQ(utf8::head(text, c.chars), c.head) << c.chars;

    const struct {
        size_t limit;
        size_t cut;
    } boundaries[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {100, 6}};
    for (const auto& c : boundaries)
        EXPECT_EQ(utf8::boundary(text, c.limit), c.cut) << c.limit;
}

} // namespace
