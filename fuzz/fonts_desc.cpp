// Any bytes as the font description. A failure must name its problem; a
// description that parses must read back to the same five fonts when it is
// written out again, both as objects and as arrays, so the two forms the
// parser accepts can never disagree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/fonts_desc.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kRoles[] = {"system", "meta", "maze_title", "states_distribution",
                                       "player_distribution"};

bool same(const FontsDesc& a, const FontsDesc& b) {
    const auto left = a.in_role_order();
    const auto right = b.in_role_order();
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i]->file != right[i]->file || left[i]->size != right[i]->size)
            return false;
    return true;
}

// The description written back, with every value as an object or as an array.
std::string written(const FontsDesc& desc, bool objects) {
    json::Writer out;
    objects ? out.begin_object() : out.begin_array();
    const auto fonts = desc.in_role_order();
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (objects) {
            out.key(kRoles[i]);
            out.begin_object();
            out.key("file");
            out.write_string(fonts[i]->file);
            out.key("size");
            out.write_i64(fonts[i]->size);
            out.end_object();
        } else {
            out.begin_array();
            out.write_string(fonts[i]->file);
            out.write_i64(fonts[i]->size);
            out.end_array();
        }
    }
    objects ? out.end_object() : out.end_array();
    Res<std::string> text = std::move(out).finish();
    if (!text)
        abort(); // the reader hands out valid UTF-8 only, which the writer takes
    return *text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Res<FontsDesc> desc =
        FontsDesc::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!desc) {
        if (desc.error().empty())
            abort(); // every failure names its problem
        return 0;
    }
    for (const bool objects : {true, false}) {
        const Res<FontsDesc> back = FontsDesc::parse(written(*desc, objects));
        if (!back || !same(*back, *desc))
            abort();
    }
    return 0;
}
