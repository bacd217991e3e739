// Entry point: starts the system facade, plays, shuts the facade down. Every
// failure arrives here as one error text with its whole chain of contexts and
// leaves as the single "Error: " line on standard error and exit code 1.
// Playing writes nothing to standard output; only `--help` and `--version`
// print there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/edit.h"
#include "app/error_line.h"
#include "app/folder_lock.h"
#include "app/launch.h"
#include "app/play.h"
#include "app/std_streams.h"
#include "base/error.h"
#include "sys/system.h"

namespace {

int fail(const std::string& text) {
    print_error_line(text);
    return 1;
}

// The path of the running executable, which an installed game finds its
// content beside; empty when the system does not say.
std::string executable_path() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// A bad command line: what is wrong and where the usage is, exit code 2.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "velthorn: %s\n%s", what.c_str(), launch::usage_hint().c_str());
    return 2;
}

int run(const launch::Options& options) {
    const Res<Folders> folders = pre_err(
        launch::resolve(executable_path(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                        {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")}),
        "cannot find the game's folders");
    if (!folders)
        return fail(folders.error());
    // A play test keeps its own settings and saves beside the player's.
    Folders run_folders = *folders;
    std::optional<std::string> test_maze;
    std::optional<std::string> edit_maze;
    if (options.edit_path) {
        const Res<std::string> dir = launch::edit_maze_dir(*options.edit_path);
        if (!dir)
            return usage_error(dir.error());
        edit_maze = *dir;
    }
    // The editor's play test is a play test too, in the same folder.
    if (options.maze_path || edit_maze) {
        if (options.maze_path) {
            const Res<std::string> dir = launch::test_maze_dir(*options.maze_path);
            if (!dir)
                return usage_error(dir.error());
            test_maze = *dir;
        }
        const Res<std::string> test_folder = launch::play_test_folder(folders->player);
        if (!test_folder)
            return fail(test_folder.error());
        run_folders.player = *test_folder;
    }
    // One copy per player's folder, and a folder it can write: both found
    // now, before a second copy touches anything or play is lost at the end.
    const std::string& player = run_folders.player;
    const Res<FolderLock> lock =
        pre_err(FolderLock::take(player), "cannot use the player's folder \"" + player + "\"");
    if (!lock)
        return fail(lock.error());
    if (Res<void> writable = launch::check_writable(player); !writable)
        return fail(writable.error());
    if (options.maze)
        if (Res<void> known = launch::check_maze(folders->data, *options.maze); !known)
            return usage_error(known.error());
    Res<System> system = pre_err(System::init(run_folders), "cannot init system");
    if (!system)
        return fail(system.error());
    // On a failed play the facade is released without its shut-down steps.
    if (edit_maze) {
        if (Res<void> edited = pre_err(edit::run(*system, *edit_maze), "cannot edit"); !edited)
            return fail(edited.error());
    } else if (Res<void> played =
                   pre_err(play::play(*system, options.maze, test_maze), "cannot play");
               !played) {
        return fail(played.error());
    }
    if (Res<void> shut = pre_err(system->shut(), "cannot shut system"); !shut)
        return fail(shut.error());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    guard_standard_streams();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const Res<launch::Options> options = launch::parse(args);
    if (!options)
        return usage_error(options.error());
    if (options->action == launch::Action::Help) {
        std::fputs(launch::usage().c_str(), stdout);
        return 0;
    }
    if (options->action == launch::Action::Version) {
        std::fputs(launch::version().c_str(), stdout);
        return 0;
    }
    // Errors are values; an exception is a fault no code expected. It still
    // ends in the one error line and exit code 1, never in an abort, whether
    // it escapes here or on another thread.
    install_terminate_handler();
    int code = 1;
    try {
        // The facade is released inside `run`, before the process ends.
        code = run(*options);
    } catch (...) {
        code = fail(describe_exception(std::current_exception()));
    }
    std::fflush(stderr);
    return code;
}
