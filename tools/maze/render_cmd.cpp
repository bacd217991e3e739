// `velthorn-maze render`: the maze as the game shows it when it starts,
// drawn by the game's own stages into a PNG file; the checker's findings
// are printed, and the cells they place are framed in red.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/still_frame.h"
#include "base/replace_file.h"
#include "check.h"
#include "cli.h"
#include "sys/video/png_write.h"

namespace fs = std::filesystem;

namespace {

// "WxH", each side from 16 to 8192 pixels.
bool read_size(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* end = text.data() + text.size();
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == text.data() + x && h.ec == std::errc() && h.ptr == end &&
           width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

} // namespace

int run_render(const std::vector<std::string>& args) {
    still::Request request;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size") {
            if (i + 1 == args.size() || !read_size(args[i + 1], request.width, request.height))
                return usage_error("--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels");
            ++i;
        } else if (args[i].starts_with("--")) {
            return usage_error("unknown option '" + args[i] + "'");
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2)
        return usage_error("render needs a maze directory and a picture file");
    std::error_code ec;
    const fs::path out = fs::absolute(paths[1], ec); // before the tool enters the game folder
    const Res<MazeRef> located = locate_maze(paths[0]);
    if (!located) {
        std::printf("%s: %s\n", paths[0].c_str(), located.error().c_str());
        return 1;
    }
    if (Res<void> entered = enter_game(located->game); !entered) {
        std::printf("%s: %s\n", located->shown.c_str(), entered.error().c_str());
        return 1;
    }
    // What the checker finds is printed and, where it names a cell, framed.
    std::vector<Finding> findings;
    {
        // The engine measures the title, then stops before the still starts its own.
        const Res<sys::video::FontContextHandle> text_engine = sys::video::FontContext::init();
        findings = check_maze(*located, count_sprites(),
                              text_engine ? title_width(*text_engine) : TitleWidth{});
    }
    for (const Finding& f : findings) {
        std::printf("%s\n", finding_line(f).c_str());
        if (f.file.ends_with(".map") && f.line > 0 && f.column > 0)
            request.marks.emplace_back(f.line, f.column);
    }
    request.game = std::string(1, '.'); // the tool works inside the game folder
    request.maze_dir = (fs::path("mazes") / located->name).string();
    const Res<still::Picture> picture = still::render(request);
    if (!picture) {
        std::printf("%s: cannot draw: %s\n", located->shown.c_str(), picture.error().c_str());
        return 1;
    }
    const Res<std::string> png =
        sys::video::encode_png(picture->bgrx, picture->width, picture->height);
    if (!png) {
        std::printf("%s: cannot encode: %s\n", paths[1].c_str(), png.error().c_str());
        return 1;
    }
    if (Res<void> written = replace_file(out.string(), *png); !written) {
        std::printf("%s: cannot write: %s\n", paths[1].c_str(), written.error().c_str());
        return 1;
    }
    std::printf("picture: %s, %d x %d, %zu cells marked\n", paths[1].c_str(), picture->width,
                picture->height, request.marks.size());
    return 0;
}
