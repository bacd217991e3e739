#include "app/edit.h"

#include <cstdio>
#include <filesystem>

#include "app/play.h"
#include "app/title_width.h"
#include "base/digest.h"
#include "base/folders.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/edit/editor.h"
#include "sys/options.h"
#include "sys/system.h"

namespace edit {

namespace {

// The editor's own copies of the maze in `dir`: named by the folder's name
// (the check's findings and the play test name it so) inside a folder named
// by the digest of its whole path, so two "0001" of two games never share.
EditFolders folders_for(const sys::System& system, const std::string& dir) {
    const std::string name = std::filesystem::path(dir).filename().string();
    const std::string root = in_folder(system.folders().player, "edit");
    const std::string own = digest(dir) + "/" + name;
    return {.dir = dir,
            .check = in_folder(root, "check/" + own),
            .play = in_folder(root, "play/" + own),
            .unsaved = in_folder(root, "unsaved/" + own),
            .data = system.folders().data};
}

// The editor's passes, and its play test between them, until the designer
// leaves or something fails.
Res<void> passes(sys::System& system, const EditorIo& io, Editor& editor) {
    TRY_VOID(editor.start(io));
    for (;;) {
        const Next next = TRY(editor.pass(io));
        if (next == Next::Quit)
            return {};
        if (next != Next::Play)
            continue;
        // A copy that cannot be written is said in the panel; the edit goes on.
        const Res<std::string> copy = editor.write_play_copy();
        if (!copy) {
            editor.tell(io, copy.error());
            continue;
        }
        system.input().show_pointer(false);
        TRY_VOID_CTX(play::play(system, {}, *copy, true), "cannot play-test the maze");
        TRY_VOID(editor.start(io));
    }
}

} // namespace

int32_t panel_columns(int32_t cols) {
    return EditScreen::panel_cols_of(cols);
}

Res<void> run(sys::System& system, const std::string& dir) {
    const sys::video::FontContextHandle font_context = system.font_context_rclone();
    Fontset fontset =
        TRY_CTX(Fontset::load_fonts(font_context, system.folders().data,
                                    text_scale_for(system.options().text_scale, system.height())),
                "cannot load fonts");
    const Cosmos cosmos = Cosmos::new_load(system.folders().data);
    Lingua lingua(system.lang(), system.folders().data);
    TRY_VOID_CTX(lingua.load({"edit"}), "cannot load the editor's texts");
    std::error_code ec;
    const bool on_disk = std::filesystem::exists(dir, ec);
    MazeEdit model = on_disk ? TRY_CTX(MazeEdit::open(dir), "cannot open maze '" + dir + "'")
                             : MazeEdit::fresh(std::string(lingua.get_or_echo("edit new title")));
    Editor editor(folders_for(system, dir), std::move(model), on_disk, cosmos,
                  shipped_title_width(system.font_context_rclone(), system.folders().data));
    const EditorIo io{system, fontset, lingua, cosmos};
    Res<void> edited = passes(system, io, editor);
    system.input().show_pointer(false);
    // Work not written outlives whatever ended the run (a signal, a log-out,
    // a failure): it is kept where the designer is told.
    if (system.quit_requested() || !edited) {
        const Res<std::string> kept = editor.keep_unsaved();
        if (!kept)
            std::fprintf(stderr, "Warning: the maze was not written, and cannot be kept: %s\n",
                         kept.error().c_str());
        else if (!kept->empty())
            std::fprintf(stderr, "Warning: the maze was not written; its last state is in '%s'\n",
                         kept->c_str());
    }
    return edited;
}

} // namespace edit
