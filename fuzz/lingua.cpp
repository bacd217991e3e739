// Any bytes as a language file. Every failure names the file with one of the
// two contexts; a file that loads must load the same way a second time, so
// loading it again under another name either adds nothing (an empty object)
// or stops at an id that is already there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/lingua.h"

namespace {

constexpr std::string_view kFirst = "_/lingua/xx/states.json";
constexpr std::string_view kSecond = "_/lingua/xx/meta.json";

bool starts_with_context(const std::string& error, std::string_view path) {
    for (const std::string_view verb : {"cannot parse '", "cannot load '"}) {
        std::string context(verb);
        context.append(path).append("': ");
        if (error.starts_with(context) && error.size() > context.size())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Nothing is read from a data folder: the texts come from the input.
    Lingua lingua("xx", ".");
    const Res<void> first = lingua.load_text(kFirst, text);
    if (!first) {
        if (!starts_with_context(first.error(), kFirst))
            abort();
        return 0;
    }
    const Res<void> second = lingua.load_text(kSecond, text);
    if (!second) {
        std::string expected("cannot load '");
        expected.append(kSecond).append("': cannot add (id '");
        if (!second.error().starts_with(expected) || !second.error().ends_with("') already exists"))
            abort();
    }
    return 0;
}
