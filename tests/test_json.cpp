// The JSON layer: syntax on the public conformance corpus, typed reads,
// records, member tables, located errors and the compact writer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "json/reader.h"
#include "json/writer.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Binary mode matters here: some platforms translate line ends in text mode, and the error columns
// and invalid byte sequences under test depend on the exact bytes. An empty file gives an empty
// string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads a whole document, checking every value and keeping nothing.
Res<void> check(std::string_view text) {
    // The result of skip() is passed back, so a syntax error deep inside the value becomes the
    // document's error. Text left over after the value fails too, as "[1] [2]" does below.
    return json::read_document(text, [](json::Value& v) { return v.skip(); });
}

// The outcome of one read as a text: the value, or "error: " and the error.
template <class T> std::string outcome(const Res<T>& result, auto show) {
    // show runs only on success, so the result is never dereferenced when it holds an error. The
    // "error: " prefix lets one string comparison cover both outcomes.
    return result ? show(*result) : "error: " + result.error();
}

// T is deduced from the member pointer: &json::Value::read_i32 makes this return Res<int32_t>. An
// error from the read, or from what follows the value, leaves through TRY_VOID, so out is returned
// only when the whole document was good. For "-01" the number ends after "-0" and the stray "1"
// fails the document.
template <class T> Res<T> read_one(std::string_view text, Res<void> (json::Value::*read)(T&)) {
    T out{};
    TRY_VOID(json::read_document(text, [&](json::Value& v) { return (v.*read)(out); }));
    return out;
}

// std::to_string has no overload for 128-bit integers, so the JSON writer makes the digits. The
// i128 expectations therefore rest on write_i128 as well as on the reader.
std::string i128_text(json::i128 value) {
    json::Writer w;
    w.write_i128(value);
    return *std::move(w).finish();
}

// The first letter of a file's name gives the expected answer: y must be accepted, n must be
// refused, and for the rest either answer will do.
TEST(JsonSuite, AcceptsValidRejectsInvalidSurvivesTheRest) {
    const fs::path dir = fs::path(VELTHORN_TESTDATA_DIR) / "json-test-suite";
    // Slots for y, n and the rest. They count the files visited, not the checks passed, since the
    // increment follows a non-fatal EXPECT. Without the totals at the end, an empty directory
    // would run the loop zero times and pass.
    size_t counted[3] = {0, 0, 0};
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The length is tested before name[1] is read. Files without an underscore in second place
        // are not corpus cases and are left out of the counts.
        if (entry.path().extension() != ".json" || name.size() < 2 || name[1] != '_')
            continue;
        const std::string text = slurp(entry.path());
        Res<void> result = check(text);
        switch (name[0]) {
        case 'y':
            EXPECT_TRUE(result) << name << ": " << result.error();
            ++counted[0];
            break;
        case 'n':
            EXPECT_FALSE(result) << name << " was accepted";
            if (!result) {
                // Refusal alone is not enough: the message must also carry a position. The exact
                // wording and place are pinned by the syntax test that follows.
                EXPECT_NE(result.error().find(" at line "), std::string::npos)
                    << name << ": " << result.error();
            }
            ++counted[1];
            break;
        default:
            ++counted[2]; // implementation-defined: either answer, no crash
        }
    }
    // The corpus really was there and read.
    EXPECT_EQ(counted[0], 95u);
    EXPECT_EQ(counted[1], 188u);
    EXPECT_EQ(counted[2], 35u);
}

TEST(JsonSyntax, ErrorsNameTheProblemAndItsPlace) {
    struct Case {
        // A std::string rather than a const char*, because two cases hold a NUL byte. With the s
        // suffix the literal keeps its full length; as a C string it would end at the NUL and test
        // something else.
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\n  \"a\": [1 2]\n}",
         "missing a comma or ']' after an array element at line 2 column 11"},
        {"[1,]", "invalid value at line 1 column 4"},
        {"{\"a\" 1}", "missing a colon after a name of object member at line 1 column 6"},
        {"", "the document is empty at line 1 column 1"},
        {"  \n ", "the document is empty at line 2 column 2"},
        {"[1] [2]", "trailing characters after the value at line 1 column 5"},
        {"{} x", "trailing characters after the value at line 1 column 4"},
        {"1 2", "trailing characters after the value at line 1 column 3"},
        {"[1]\n\0"s, "NUL byte in the text at line 2 column 1"},
        {"[\"a\0b\"]"s, "NUL byte in the text at line 1 column 4"},
        {"[\"\\x\"]", "invalid escape character in string at line 1 column 3"},
        {"[1e400]", "number too big to be stored in double at line 1 column 2"},
        {"[\"\xff\"]", "invalid encoding in string at line 1 column 3"},
        // A character cut short by the end of the text, in and out of a string.
        {"[\"\xf2", "invalid encoding in string at line 1 column 3"},
        {"\"\xe2\x82", "invalid encoding in string at line 1 column 2"},
        {"\xf2", "invalid value at line 1 column 1"},
        {std::string(2000, '[') + std::string(2000, ']'),
         "nesting deeper than 1024 levels at line 1 column 1025"},
    };
    for (const Case& c : cases) {
        Res<void> result = check(c.text);
        // An ASSERT, so that error() is asked only of a failed result. It ends the whole test, and
        // the cases after it do not run.
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), c.error) << c.text;
    }
}

// Values at the edge of each type are paired with the first one beyond it. An integer out of range
// is an "invalid value", whereas a number with a fraction or exponent is an "invalid type" even
// when it is whole, as with 60.0 and 6e1. Such errors point at the start of the value, after
// leading blanks, while the cut-off "tru" is reported at column 4, where the text ends.
TEST(JsonTyped, ScalarReads) {
    auto show_i32 = [](int32_t v) { return std::to_string(v); };
    auto show_u64 = [](uint64_t v) { return std::to_string(v); };
    auto show_i128 = [](json::i128 v) { return i128_text(v); };
    auto show_bool = [](bool v) { return std::string(v ? "true" : "false"); };
    // The angle brackets mark where the string starts and ends, so stray blanks or an empty result
    // would be visible in a failure.
    auto show_string = [](const std::string& v) { return "<" + v + ">"; };

    // Both sides are already text, which lets reads of different types share one table. The reads
    // all run while the table is being built, before the first comparison.
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {outcome(read_one("-2147483648", &json::Value::read_i32), show_i32), "-2147483648"},
        {outcome(read_one(" 2147483647 ", &json::Value::read_i32), show_i32), "2147483647"},
        {outcome(read_one("2147483648", &json::Value::read_i32), show_i32),
         "error: invalid value: integer `2147483648`, expected i32 at line 1 column 1"},
        {outcome(read_one("\n  60.0", &json::Value::read_i32), show_i32),
         "error: invalid type: floating point `60.0`, expected i32 at line 2 column 3"},
        {outcome(read_one("6e1", &json::Value::read_i32), show_i32),
         "error: invalid type: floating point `6e1`, expected i32 at line 1 column 1"},
        {outcome(read_one("\"60\"", &json::Value::read_i32), show_i32),
         "error: invalid type: string \"60\", expected i32 at line 1 column 1"},
        {outcome(read_one("null", &json::Value::read_i32), show_i32),
         "error: invalid type: null, expected i32 at line 1 column 1"},
        {outcome(read_one("-01", &json::Value::read_i32), show_i32),
         "error: trailing characters after the value at line 1 column 3"},
        {outcome(read_one("18446744073709551615", &json::Value::read_u64), show_u64),
         "18446744073709551615"},
        {outcome(read_one("18446744073709551616", &json::Value::read_u64), show_u64),
         "error: invalid value: integer `18446744073709551616`, expected u64 at line 1 column 1"},
        {outcome(read_one("-1", &json::Value::read_u64), show_u64),
         "error: invalid value: integer `-1`, expected u64 at line 1 column 1"},
        {outcome(read_one("-0", &json::Value::read_u64), show_u64), "0"},
        {outcome(read_one("170141183460469231731687303715884105727", &json::Value::read_i128),
                 show_i128),
         "170141183460469231731687303715884105727"},
        {outcome(read_one("-170141183460469231731687303715884105728", &json::Value::read_i128),
                 show_i128),
         "-170141183460469231731687303715884105728"},
        {outcome(read_one("170141183460469231731687303715884105728", &json::Value::read_i128),
                 show_i128),
         "error: invalid value: integer `170141183460469231731687303715884105728`, expected i128 "
         "at line 1 column 1"},
        {outcome(read_one("1267650600228229401496703205377", &json::Value::read_i128), show_i128),
         "1267650600228229401496703205377"},
        {outcome(read_one("true", &json::Value::read_bool), show_bool), "true"},
        {outcome(read_one("[false]", &json::Value::read_bool), show_bool),
         "error: invalid type: array, expected a boolean at line 1 column 1"},
        {outcome(read_one("tru", &json::Value::read_bool), show_bool),
         "error: invalid value at line 1 column 4"},
        {outcome(read_one("\"a\\u00e9\\n\\\"\"", &json::Value::read_string), show_string),
         "<a\xc3\xa9\n\">"},
        {outcome(read_one("\"\\ud83d\\ude00\"", &json::Value::read_string), show_string),
         "<\xf0\x9f\x98\x80>"},
        {outcome(read_one("{}", &json::Value::read_string), show_string),
         "error: invalid type: object, expected a string at line 1 column 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(JsonTyped, DoublesReadExactlyAndRefuseNull) {
    // %a prints the exact value in hexadecimal, so no rounding in the output can hide a difference
    // in the last bit. It also keeps the sign of zero, which a comparison with == would lose.
    auto show = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", v);
        return std::string(text);
    };
    struct Case {
        const char* json;
        std::string want;
    };
    // A double is read from integers too, and rounded when needed: 9007199254740993 is 2^53 + 1,
    // halfway between two doubles, and goes to the even one, 2^53. A value too large is refused
    // rather than turned into infinity.
    const Case cases[] = {
        {"0.1", show(0.1)},
        {"5e-324", show(5e-324)},
        {"2.4703282292062328e-324", show(5e-324)}, // just above half the smallest: rounds up
        {"1.7976931348623157e308", show(1.7976931348623157e308)},
        {"-0", show(-0.0)},
        {"7", show(7.0)},
        {"9007199254740993", show(9007199254740992.0)}, // ties to even
        {"1267650600228229401496703205376", show(std::ldexp(1.0, 100))},
        {"null", "error: invalid type: null, expected f64 at line 1 column 1"},
        {"\"1.5\"", "error: invalid type: string \"1.5\", expected f64 at line 1 column 1"},
        {"1.5e999", "error: number too big to be stored in double at line 1 column 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(read_one(c.json, &json::Value::read_f64), show), c.want) << c.json;
}

// The order must match kModes, because the test turns a value back into its name by using it as an
// index there.
enum class Mode { Windowed, Fullscreen, FullscreenDesktop };
constexpr std::array<std::string_view, 3> kModes{"Windowed", "Fullscreen", "FullscreenDesktop"};

TEST(JsonTyped, EnumsByNameOrUnitObject) {
    auto read_mode = [](std::string_view text) -> std::string {
        // Starts as Windowed. No accepted case below expects that name, so a read that reported
        // success without storing a value would fail the test.
        Mode mode{};
        Res<void> result = json::read_document(
            text, [&](json::Value& v) { return json::read_enum(v, kModes, mode); });
        return result ? std::string(kModes[static_cast<size_t>(mode)]) : "error: " + result.error();
    };
    const std::string list = "one of `Windowed`, `Fullscreen`, `FullscreenDesktop`";
    struct Case {
        const char* json;
        std::string want;
    };
    // Names are case-sensitive. The position follows the part at fault: the key for an unknown
    // variant, the value when it is not null, the opening brace for an empty object, and the
    // second key when there are two.
    const Case cases[] = {
        {"\"FullscreenDesktop\"", "FullscreenDesktop"},
        {"{\"Fullscreen\": null}", "Fullscreen"},
        {"\"fullscreen\"",
         "error: unknown variant `fullscreen`, expected " + list + " at line 1 column 1"},
        {"{\"Fullscreen\": 1}",
         "error: invalid type: integer `1`, expected null at line 1 column 16"},
        {"{\"Nope\": null}",
         "error: unknown variant `Nope`, expected " + list + " at line 1 column 2"},
        {"{}",
         "error: invalid variant object, expected an object with one key, the variant name: " +
             list + " at line 1 column 1"},
        {"{\"Windowed\": null, \"Fullscreen\": null}",
         "error: invalid variant object, expected an object with one key, the variant name: " +
             list + " at line 1 column 20"},
        {"2", "error: invalid type: integer `2`, expected " + list + " at line 1 column 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_mode(c.json), c.want) << c.json;
}

struct Pair {
    // These defaults are what a lenient read leaves in place for a missing field: {"a": 1} shows
    // as "1/" and {} as "0/".
    int32_t a = 0;
    std::string b;
    bool operator==(const Pair&) const = default;
};
// The order is part of the format: objects match fields by name, but the array form goes by
// position, so [1, "x"] puts 1 in a and "x" in b. Swapping the entries would break the array
// cases.
constexpr std::array<json::Field<Pair>, 2> kPairFields{{
    {"a", [](json::Value& v, Pair& p) { return v.read_i32(p.a); }},
    {"b", [](json::Value& v, Pair& p) { return v.read_string(p.b); }},
}};

// Shows the record as "a/b". When the read fails, only the error is returned, and whatever was
// already stored in pair is dropped.
std::string read_pair(std::string_view text, json::Rules rules) {
    Pair pair;
    Res<void> result = json::read_document(
        text, [&](json::Value& v) { return json::read_record(v, kPairFields, rules, pair); });
    return result ? std::to_string(pair.a) + "/" + pair.b : "error: " + result.error();
}

TEST(JsonRecord, ObjectAndArrayForms) {
    struct Case {
        const char* json;
        json::Rules rules;
        std::string want;
    };
    const Case cases[] = {
        {"{\"b\": \"x\", \"a\": 1}", json::strict, "1/x"},
        {"[1, \"x\"]", json::strict, "1/x"},
        // Unknown keys are skipped, whatever they hold, but must be valid JSON.
        {"{\"a\": 1, \"zz\": {\"q\": [null, 2.5e3]}, \"b\": \"x\"}", json::strict, "1/x"},
        {"{\"a\": 1, \"zz\": [1,], \"b\": \"x\"}", json::strict,
         "error: invalid value at line 1 column 19"},
        {"{\n  \"a\": 1,\n  \"b\": \"x\",\n  \"a\": 2\n}", json::strict,
         "error: duplicate field `a` at line 4 column 3"},
        {"{\"a\": 1,\n \"\\u0061\": 2}", json::strict,
         "error: duplicate field `a` at line 2 column 2"},
        {"{\n  \"a\": 1\n}", json::strict, "error: missing field `b` at line 3 column 1"},
        {"{\"a\": 1}", json::lenient, "1/"},
        {"{}", json::lenient, "0/"},
        {"[1]", json::strict,
         "error: invalid length 1, expected an array of 2 elements at line 1 "
         "column 3"},
        {"[1]", json::lenient, "1/"},
        {"[]", json::lenient, "0/"},
        {"[1, \"x\", 3]", json::strict,
         "error: too many elements, expected an array of 2 elements at line 1 column 10"},
        {"[1, \"x\", 3]", json::lenient,
         "error: too many elements, expected an array of at most 2 elements at line 1 column 10"},
        {"\"ab\"", json::strict,
         "error: invalid type: string \"ab\", expected a record: an object or an array at line 1 "
         "column 1"},
        {"{\"a\": 1.5, \"b\": \"x\"}", json::strict,
         "error: invalid type: floating point `1.5`, expected i32 at line 1 column 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_pair(c.json, c.rules), c.want) << c.json;
}

TEST(JsonMembers, LaterValueWinsAndNamesComeSorted) {
    // Declared outside the callback so that the table is still there to inspect once the document
    // has been read.
    json::Members members;
    Res<void> result =
        json::read_document("{\"b\": \"1\", \"a\": [1, {\"x\": 2}], \"b\": \"2\", \"\xc3\xa9\": "
                            "\"e\", \"Z\": null, \"c\": \"\"}",
                            [&](json::Value& v) -> Res<void> {
                                members = TRY(v.read_members());
                                return {};
                            });
    ASSERT_TRUE(result) << result.error();
    // Copied into a vector so that the comparison covers the order as well as the contents.
    std::vector<std::pair<std::string, json::Value::Loose>> got(members.begin(), members.end());
    using L = json::Value::Loose;
    // The order is by byte value: Z (0x5A), a to c (0x61 to 0x63), then é, whose first byte is
    // 0xC3. Only strings carry text here; the null Z, the array a and the empty string c all hold
    // "", and the kind tells them apart.
    const std::vector<std::pair<std::string, L>> want{
        {"Z", L{json::Kind::Null, ""}},           {"a", L{json::Kind::Array, ""}},
        {"b", L{json::Kind::String, "2"}},        {"c", L{json::Kind::String, ""}},
        {"\xc3\xa9", L{json::Kind::String, "e"}},
    };
    EXPECT_EQ(got, want);
}

TEST(JsonMembers, ASyntaxErrorWinsOverTheKindOfTheTopValue) {
    // A caller that refuses a non-object still sees the syntax error first.
    bool object = true;
    auto read = [&](std::string_view text) {
        object = true;
        return json::read_document(text, [&](json::Value& v) -> Res<void> {
            if (v.kind() != json::Kind::Object) {
                object = false;
                // Skipping still walks the whole value, which is how the missing bracket in "[1,
                // 2" comes to light. Returning an error of its own at this point would hide it.
                return v.skip();
            }
            return v.read_members([](std::string_view, json::Value&) -> Res<void> { return {}; });
        });
    };
    Res<void> broken = read("[1, 2");
    ASSERT_FALSE(broken);
    // Column 6 is one past the last character, where the text ended while the array was still
    // open.
    EXPECT_EQ(broken.error(), "missing a comma or ']' after an array element at line 1 column 6");
    EXPECT_TRUE(read("[1, 2]"));
    // The intact array reads without error, so this flag is the caller's only sign that the top
    // value was not an object.
    EXPECT_FALSE(object);
}

// The callback returns success for both elements, so the failure can reach the result only if the
// reader itself remembers it. The good read of 2 that follows must not clear it.
TEST(JsonReader, AFailureIgnoredByTheCallerStillFailsTheDocument) {
    Res<void> result = json::read_document("[\"x\", 2]", [](json::Value& v) {
        return v.read_elements([](json::Value& e) -> Res<void> {
            int32_t n = 0;
            (void)e.read_i32(n); // the caller drops the error
            return {};
        });
    });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "invalid type: string \"x\", expected i32 at line 1 column 2");
}

TEST(JsonWriter, CompactTextWithShortestDoubles) {
    json::Writer w;
    w.begin_object();
    w.key("a");
    w.begin_array();
    // Whole numbers keep a ".0" or an exponent, so they read back as floating point.
    // 12345678901234567 lies beyond 2^53 and has no double of its own, hence the 8 at the end of
    // the expected text. JSON has no infinity or NaN, and both come out as null.
    for (double d : {0.0, -0.0, 0.1, 1e-7, 5e-324, 1e300, 100.0, 1.5, 1e21, 123456789012345680000.0,
                     1e16, 12345678901234567.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        w.write_f64(d);
    w.end_array();
    w.key("i");
    w.begin_array();
    // The lowest i128 has no positive counterpart in its type, so a writer that simply negated it
    // before printing the digits would overflow.
    w.write_i128(std::numeric_limits<json::i128>::min());
    w.write_i128(static_cast<json::i128>(1) << 100);
    w.write_u64(std::numeric_limits<uint64_t>::max());
    w.write_i64(-5);
    w.end_array();
    // Keys are escaped the same way as string values: the line feed comes out as \n.
    w.key("s\n");
    w.write_string("q\"\\\x01\t\xc3\xa9/");
    w.key("e");
    w.begin_object();
    w.end_object();
    w.key("t");
    w.write_bool(true);
    w.key("n");
    w.write_null();
    w.end_object();
    Res<std::string> text = std::move(w).finish();
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, "{\"a\":[0.0,-0.0,0.1,1e-07,5e-324,1e+300,100.0,1.5,1e+21,"
                     "1.2345678901234568e+20,1e+16,12345678901234568.0,null,null],"
                     "\"i\":[-170141183460469231731687303715884105728,"
                     "1267650600228229401496703205376,18446744073709551615,-5],"
                     "\"s\\n\":\"q\\\"\\\\\\u0001\\t\xc3\xa9/\",\"e\":{},\"t\":true,\"n\":null}");
    // The writer's output must also be acceptable to the reader, which an exact text match alone
    // would not show.
    EXPECT_TRUE(check(*text));
}

TEST(JsonWriter, RefusesStringsThatAreNotUtf8) {
    json::Writer w;
    w.begin_array();
    w.write_string("ok");
    // 0xC3 opens a two-byte character, and its second byte never comes. write_string reports
    // nothing at the call; the writer keeps the error through end_array() and hands it over in
    // finish().
    w.write_string("\xc3");
    w.end_array();
    Res<std::string> text = std::move(w).finish();
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "string is not valid UTF-8");
}

TEST(JsonWriter, DoublesReadBackBitForBit) {
    // Random bit patterns cover subnormals, huge and tiny exponents alike.
    std::mt19937_64 random(20240613);
    json::Writer w;
    w.begin_array();
    std::vector<double> written;
    // Counts the values kept, not those drawn, so exactly 20000 are written. The fixed seed gives
    // the same sequence on each run.
    while (written.size() < 20000) {
        double d = std::bit_cast<double>(random());
        // Infinities and NaNs would be written as null, which read_f64 refuses, and the whole read
        // would fail.
        if (!std::isfinite(d))
            continue;
        written.push_back(d);
        w.write_f64(d);
    }
    w.end_array();
    std::string text = *std::move(w).finish();
    std::vector<double> read;
    Res<void> result = json::read_document(text, [&](json::Value& v) {
        return v.read_elements([&](json::Value& e) -> Res<void> {
            double d = 0;
            TRY_VOID(e.read_f64(d));
            read.push_back(d);
            return {};
        });
    });
    ASSERT_TRUE(result) << result.error();
    // Must hold before the loop, which uses the same index in both vectors.
    ASSERT_EQ(read.size(), written.size());
    // The bits are compared rather than the values, because == treats -0.0 and 0.0 as equal and
    // would miss a lost sign.
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(read[i]), std::bit_cast<uint64_t>(written[i]))
            << "element " << i;
}

} // namespace
