#include "content/fontset.h"

#include <optional>
#include <string>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "content/fonts_desc.h"

namespace {

// The error context of each role, in role order.
constexpr std::array<const char*, 5> kRoleContexts{
    "cannot load System font",
    "cannot load Meta font",
    "cannot load Maze Title font",
    "cannot load States Distribution font",
    "cannot load Player Distribution font",
};

} // namespace

namespace {

// A font size at `percent` of itself; at 100 the size as described.
int32_t scaled(int32_t size, int32_t percent) {
    if (percent == 100)
        return size;
    return static_cast<int32_t>(static_cast<int64_t>(size) * percent / 100);
}

} // namespace

Res<Fontset> Fontset::load_fonts(const sys::video::FontContextHandle& context,
                                 std::string_view data, int32_t scale_percent) {
    const std::string text =
        TRY_CTX(read_file(in_folder(data, "_/fonts/fonts.json"), file_bounds::kFontsDesc),
                "cannot read fonts file");
    const FontsDesc desc = TRY_CTX(FontsDesc::parse(text), "cannot parse fonts json");

    // Fonts opened so far live here: returning early on a failure closes them.
    std::array<std::optional<sys::video::Font>, 5> opened;
    const auto descs = desc.in_role_order();
    for (size_t i = 0; i < descs.size(); ++i)
        opened[i] = TRY_CTX(sys::video::load_font(context, data, "fonts/" + descs[i]->file,
                                                  scaled(descs[i]->size, scale_percent)),
                            kRoleContexts[i]);
    return Fontset({std::move(*opened[0]), std::move(*opened[1]), std::move(*opened[2]),
                    std::move(*opened[3]), std::move(*opened[4])});
}
