// velthorn-maze: the level designers' checker, solver, player, generator
// and renderer of maze folders. Each command lives in a file of its own
// (check_cmd.cpp, solve_cmd.cpp, ...); this one holds the usage and picks the
// command.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace {

// Printed as it stands: nothing here is a format string or an escape, so a percent sign or a
// backslash needs no doubling. The text starts right after the opening parenthesis so that the
// output has no blank first line, and a closing parenthesis directly followed by a double quote
// would end the literal early. Limits and defaults are repeated here by hand. Those of generate,
// for instance, live in GenerateSpec, Target and run_generate (9 x 15 cells, 30 moves, 1000
// attempts, 2000000 distributions), and nothing ties the two together, so change both at once.
constexpr std::string_view kUsage = R"(usage: velthorn-maze check [--json] [DIR...]
       velthorn-maze solve DIR... [--moves N] [--states N] [--bound B]
                     [--beyond N] [--write-par]
       velthorn-maze play [--trace] DIR MOVES...
       velthorn-maze hint DIR [MOVES...]
       velthorn-maze generate DIR --seed S [--rows R] [--cols C]
                     [--min-moves N] [--min-free F] [--max-free F]
                     [--min-splitters N] [--beyond N] [--moves N] [--attempts N]
                     [--score N]
       velthorn-maze render DIR OUT.png [--size WxH]

DIR is a maze directory GAME/mazes/NNNN. Like the game, the tool works inside
the game folder GAME (the folder holding "_" and "mazes"): it changes into it,
loads maze NNNN from "mazes/NNNN" with the game's loader, and finds pictures
in "_/sprites" and sounds in "_/audio". From inside the game folder a maze is
simply mazes/NNNN. (To play a maze folder that lies anywhere, in the game,
use velthorn --maze PATH.)

check   Reports every design fault of the mazes, all in one run, each once,
        one line each as FILE:LINE:COLUMN: error|warning: MESSAGE, lines and
        columns counted from 1 and in characters (a finding about a whole
        file has no line). The game's play-test mode shows the same
        findings. With no DIR, checks every directory in "mazes" of the
        working directory.
        An error is a maze the game refuses or plays wrongly: it cannot load
        or list it (a byte-order mark, a character of more than one byte in
        a first row), a picture or sound it names is missing, a title with
        a line break, tab or other control character (drawn as a box), more
        or fewer than one start, a start whose mass is trapped for ever,
        never reaching an exit; where the game plays it anyway the finding
        says what the player sees ("the player starts as 200 %"). A warning
        is a maze that plays by the rules but probably not as meant: a
        sprite character outside 0-9 a-z (shown as picture 0), an exit no
        mass reaches, a par (DIR/par) whose line does not free the share it
        claims, an empty title, a title wider than the shipped 1280 x 720
        frame in the title font, or cells smaller than the pictures' 64
        pixels on that frame (more than 10 rows or 20 columns), a par whose
        line repeats one pattern of 2 to 6 moves more than 3 times in a row
        (its best play is tapping keys, not an idea). Where mass goes is
        found with the game's own dynamics. --json prints the same findings
        as one JSON object, and with them each maze's "measures": its score
        (from DIR/difficulty, null without one) and how often its par's
        line repeats one pattern in a row (null without a par). Exits 0
        with warnings only, 1 with an error.

solve   Proves the most free mass that any sequence of up to N key presses
        (--moves, default 30; a press is Left or Right, which turn, or Up
        or Down, which step) can win from the player's start, and prints
        it, its dead mass and a shortest sequence that wins it, in both
        forms of the move notation. The masses are stepped exactly, with
        the game's own dynamics; distributions met again are recognised by
        their masses rounded to multiples of 2^-40, and a distribution is
        dropped when even each of its parts taking its own best way could
        not beat the best. --states N stops the search after keeping N
        distributions and says how far it got; by default it runs to the
        end. --bound reach searches as the first version did, bounding a
        distribution by all its mass that could reach an exit in time (for
        comparison; bench/solve.sh measures both). --write-par writes a
        proven best as the maze's par (DIR/par: the bound, the share, the
        line), which the game shows in its maze chooser and its hints follow,
        and beside it DIR/difficulty, with the maze's score (see generate).
        Whether the bound matters: it then searches --beyond more moves
        (default 20; 0 for none; at most --states, by default 2000000,
        distributions) and says
        "still rising" when a longer line frees more; when nothing goes free
        it says after how many moves some mass first can. Shares are
        printed as the game's bar writes them, rounded to two decimals.

play    Plays MOVES from the player's start with the game's dynamics and
        prints the free, dead and remaining mass; --trace prints each
        move's shares first and ends with every cell and facing that still
        holds mass (row and column counted from 1).

hint    The game's hint for the position after MOVES (none: the start):
        the best line on from there within the bound of the maze's par
        (DIR/par; the moves played count), found by the same exact search
        as solve. Prints "next: M", the line's first move in the compact
        notation, or "next: none" when no line within the bound frees more
        than the position has, then "reach: " and the share the line
        reaches. A search that keeps more than 2000000 distributions gives
        up and says so (exit code 1).

generate
        Writes a new maze into DIR (created if missing; its folder must be
        a game folder's "mazes") from seed S: R x C cells with the border
        (default 9 x 15, at least 5 x 5, at most 10 x 20 to stay readable),
        corridors, a start, exits, splitters and chasms, a look from the
        game's pictures, a title, music and ambient sound. It tries attempt
        after attempt (at most --attempts, default 1000) and keeps the first
        maze that check passes without a finding and whose best within
        --moves (default 30) solve proves, in at most 2000000 distributions,
        with a line of at least --min-moves presses (default 10) freeing
        between --min-free and --max-free of the mass (default 0.5 and 1)
        and depending on at least --min-splitters splitters (default 1: a
        splitter that, made plain floor, changes what the line frees).
        With --beyond N the best must also stay the best N moves past the
        bound, so the share is the maze's and not the bound's. Targets no
        maze can meet are refused before the first attempt; each attempt
        is told on standard error with the closest so far; when no attempt
        meets the target the closest is reported and kept in DIR; Ctrl+C
        stops the run between two attempts, leaving no maze (exit 130).
        Beside the maze it writes
        DIR/difficulty: the best line's moves, the distributions searched
        to prove it, the splitters and chasms it depends on, what a player
        looking only 4 moves ahead frees ("myopic"), the most times its line
        repeats one pattern, and the score: 10 x log2 of the distributions
        searched, plus 100 x the share the short-sighted player misses, plus
        the line's moves; higher is harder. With --score N the score must lie
        within a tenth of N. A best line that repeats one pattern more than
        3 times in a row never meets the target. The same seed and options
        give the same maze.

render  Draws the maze as the game shows it when it starts, with the game's
        own stages and no window, into the PNG file OUT.png, at the size
        --size (default 1280x720). A maze the game refuses is drawn as far
        as it can be read; the checker's findings are printed and the cells
        they name are framed in red.

Moves are written the same way in every tool and content script: the
game's key names Up, Down, Left, Right (Up steps forward, Down backward,
Left and Right turn), or their first letters U, D, L, R, which may run
together ("UULDD", "UpUp"); words are separated by blanks or commas, and
"-" is the empty line. Any other character is an error naming it. solve
prints both forms.

Exit codes: 0 clean (check: warnings at most), 1 an error found or a maze
that cannot be read, 2 bad command line.
)";

} // namespace

// Picks one command by the first argument and hands it the rest; what the command returns becomes
// the exit code unchanged. So a generate run stopped by Ctrl+C, where SIGINT is 2, ends with 128 +
// 2 = 130. No maze is touched and the working directory is not changed before a command runs,
// which lets relative paths in the arguments still mean what the user typed.
int main(int argc, char** argv) {
    // Skips the program name in argv[0]. "velthorn-maze hint mazes/0007 UULDD" gives three
    // strings: "hint", "mazes/0007" and "UULDD".
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to come before front() and erase() below, which are undefined on an empty vector. A bare
    // call counts as a bad command line, not as a request for help, so it ends with 2 where --help
    // ends with 0.
    if (args.empty())
        return usage_error("no command");
    // A copy, not a reference: the erase on the next line shifts the elements, and a reference to
    // the front would then name the first argument, or nothing at all. The copy also stays good
    // for the error at the end.
    const std::string command = args.front();
    // The commands count from their own first argument: run_hint takes element 0 as the maze
    // directory, and run_generate would count a leftover "generate" as a second directory and
    // refuse the line.
    args.erase(args.begin());
    // Help is recognised as the first word only. "help solve" prints the whole text and ignores
    // "solve", while "hint --help" goes to run_hint, which rejects it as an unknown option.
    if (command == "--help" || command == "-h" || command == "help") {
        // fputs needs a terminating null, which a string_view does not promise; it is there
        // because kUsage views a whole literal. A view cut from a longer text would print past its
        // end. Asked-for help goes to standard output, so it can be piped, unlike the usage
        // errors.
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    // run_check takes its vector by value, so the arguments are moved in; that is fine because
    // this branch returns and args is not read again. An empty vector is passed on as it is, since
    // check may be called without a directory.
    if (command == "check")
        return run_check(std::move(args));
    if (command == "solve")
        return run_solve(args);
    if (command == "play")
        return run_play(args);
    // Exit code 0 covers "next: none" too; 1 means that the maze or its par could not be read or
    // that the search gave no answer.
    if (command == "hint")
        return run_hint(args);
    // Returns 0 only for a maze that meets the target. When the closest attempt is kept instead,
    // files are left in the folder but the code is still 1, so a script must not take a filled
    // folder for success.
    if (command == "generate")
        return run_generate(args);
    if (command == "render")
        return run_render(args);
    // Names are compared whole and with case, so "Check" ends here, and so does an option put
    // before the command, as in "--json check". A new command needs its test above this line, a
    // declaration in cli.h and an entry in kUsage.
    return usage_error("unknown command '" + command + "'");
}
