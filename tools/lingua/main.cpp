// velthorn-lingua: the translators' check of the shipped languages.
//   velthorn-lingua check [GAME]   every language of GAME (default ".")
// Prints each finding as "LANG/TABLE.json: ID: what" and, per language, the
// widest text against its room; exit 1 on a finding, 2 on a usage error.
#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "check") != 0) {
        std::fprintf(stderr, "usage: velthorn-lingua check [GAME]\n");
        return 2;
    }
    const std::string game = argc == 3 ? argv[2] : ".";
    const Res<lingua_check::Report> report = lingua_check::check(game);
    if (!report) {
        std::fprintf(stderr, "Error: %s\n", report.error().c_str());
        return 1;
    }
    for (const lingua_check::Finding& finding : report->findings)
        std::printf("%s: %s\n", finding.where.c_str(), finding.what.c_str());
    for (const lingua_check::Widest& widest : report->widest)
        std::printf("widest %s %s: %s, %d of %d %s\n", widest.lang.c_str(), widest.where,
                    widest.id.c_str(), widest.used, widest.room,
                    widest.pixels ? "pixels" : "columns");
    return report->findings.empty() ? 0 : 1;
}
