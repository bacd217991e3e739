#!/usr/bin/env bash
# Static checks: clang-tidy (the checks of .clang-tidy) on the C++ files that
# changed, the format check on every C++ file of src, tests, bench, fuzz and
# tools, and the room check: every #include against the table of rooms in
# src/README.md (tools/check-rooms.py).
#
# Usage: tools/lint.sh [--all] [--base REV] [--build DIR] [--no-tidy] [--no-format] [--rooms]
#   (default)    clang-tidy on the C++ files changed since the last commit's
#                parent (HEAD~1), uncommitted changes included; where that
#                parent is missing (one commit, a shallow clone) on every file
#   --base REV   on the files changed since REV instead
#   --all        on every C++ file of the build
#   --build DIR  the configured build whose compile_commands.json is read
#                (default build; `cmake --preset test` configures one)
#   --no-tidy, --no-format   leave out one of the checks
#   --rooms      the room check alone
#
# A changed header is checked through the source files that include it.
# clang-tidy 14, Debian's default, cannot parse libstdc++ 12's <expected>
# (it lacks conditionally trivial special members), so this script needs
# clang-tidy 16 or later: `apt-get install clang-tidy-16`. Set CLANG_TIDY or
# CLANG_FORMAT to use a particular binary.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

base="HEAD~1"
base_given=0
all=0
build="build"
tidy=1
format=1
rooms=1
while (($#)); do
    case "$1" in
    --all) all=1 ;;
    --base)
        base="${2:?--base needs a revision}"
        base_given=1
        shift
        ;;
    --build)
        build="${2:?--build needs a folder}"
        shift
        ;;
    --no-tidy) tidy=0 ;;
    --no-format) format=0 ;;
    --rooms)
        tidy=0
        format=0
        ;;
    -h | --help)
        sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "lint: unknown argument '$1' (see --help)" >&2
        exit 2
        ;;
    esac
    shift
done

failed=0
if ((rooms)); then
    python3 tools/check-rooms.py || failed=1
fi
cpp_pattern='^(src|tests|bench|fuzz|tools)/.*\.(cpp|h|c|hpp)$'

if ((format)); then
    clang_format="${CLANG_FORMAT:-clang-format}"
    if ! command -v "$clang_format" >/dev/null; then
        echo "lint: $clang_format not found: install the Debian package clang-format" >&2
        exit 2
    fi
    mapfile -t every < <(git ls-files | grep -E "$cpp_pattern")
    bad=()
    for f in "${every[@]}"; do
        "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
    done
    if ((${#bad[@]})); then
        echo "lint: not formatted as .clang-format asks (run: $clang_format -i FILE):" >&2
        printf '  %s\n' "${bad[@]}" >&2
        failed=1
    else
        echo "lint: format: ${#every[@]} files formatted"
    fi
fi

if ((tidy)); then
    clang_tidy="${CLANG_TIDY:-}"
    if [[ -z "$clang_tidy" ]]; then
        for v in 19 18 17 16; do
            if command -v "clang-tidy-$v" >/dev/null; then
                clang_tidy="clang-tidy-$v"
                break
            fi
        done
    fi
    if [[ -z "$clang_tidy" ]]; then
        if command -v clang-tidy >/dev/null; then
            echo "lint: $(clang-tidy --version | grep -o 'version [0-9.]*') of clang-tidy found," \
                "but it cannot parse libstdc++ 12's <expected>; install clang-tidy-16" \
                "(apt-get install clang-tidy-16)" >&2
        else
            echo "lint: clang-tidy 16 or later not found: apt-get install clang-tidy-16" >&2
        fi
        exit 2
    fi
    major="$("$clang_tidy" --version | grep -o 'version [0-9]*' | grep -o '[0-9]*')"
    if ((major < 16)); then
        echo "lint: $clang_tidy is version $major, which cannot parse libstdc++ 12's" \
            "<expected>; use clang-tidy 16 or later" >&2
        exit 2
    fi
    db="$build/compile_commands.json"
    if [[ ! -f "$db" ]]; then
        echo "lint: $db not found: configure the build first (cmake --preset test)" >&2
        exit 2
    fi

    # The translation units the build compiles, as paths from the top.
    mapfile -t units < <(grep -o '"file": "[^"]*"' "$db" | sed 's/"file": "//; s/"$//' |
        sed "s|^$root/||" | grep -E "$cpp_pattern" | sort -u)
    declare -A in_db=()
    for u in "${units[@]}"; do
        in_db["$u"]=1
    done

    if ((!all)) && ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
        if ((base_given)); then
            echo "lint: no revision $base to compare with" >&2
            exit 2
        fi
        # Nothing to compare with, so every file may be new.
        echo "lint: no revision $base to compare with (a single commit or a shallow" \
            "clone): clang-tidy on every file"
        all=1
    fi
    if ((all)); then
        targets=("${units[@]}")
    else
        mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- |
            grep -E "$cpp_pattern" || true)
        declare -A pick=()
        for f in "${changed[@]}"; do
            if [[ -n "${in_db[$f]:-}" ]]; then
                pick["$f"]=1
            elif [[ "$f" == *.h || "$f" == *.hpp ]]; then
                # A header: every unit that includes it by its name.
                name="$(basename "$f")"
                for u in "${units[@]}"; do
                    grep -qE "#include \"([A-Za-z0-9_./]*/)?${name//./\\.}\"" "$u" &&
                        pick["$u"]=1
                done
            else
                echo "lint: $f is not compiled in $build (a fuzz target needs --build" \
                    "of the fuzz preset): not checked by clang-tidy"
            fi
        done
        targets=("${!pick[@]}")
    fi

    if ((${#targets[@]} == 0)); then
        echo "lint: clang-tidy: no changed C++ file to check"
    else
        # -std=c++2b: clang 16 does not know -std=c++23 yet. Clang 16 to 18
        # build libstdc++ 12's <expected> but announce __cpp_concepts 201907L,
        # which its header refuses; the fuzz build redefines it the same way.
        extra=(--extra-arg=-std=c++2b)
        if ((major < 19)); then
            extra+=(--extra-arg=-Wno-builtin-macro-redefined --extra-arg=-U__cpp_concepts
                --extra-arg=-D__cpp_concepts=202002L)
        fi
        logs="$(mktemp -d)"
        trap 'rm -rf "$logs"' EXIT
        echo "lint: $clang_tidy on ${#targets[@]} files"
        export clang_tidy build root logs
        printf '%s\n' "${targets[@]}" | sort | xargs -P "$(nproc)" -I{} bash -c '
            log="$logs/$(echo "$1" | tr / _).log"
            "$clang_tidy" -p "$build" --quiet \
                --header-filter="^$root/(src|tests|bench|fuzz|tools)/" "${@:2}" "$1" \
                >"$log" 2>&1 || touch "$log.failed"' _ {} "${extra[@]}"
        tidy_failed=0
        for log in "$logs"/*.log; do
            if [[ -e "$log.failed" ]]; then
                grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" >&2 || true
                tidy_failed=1
            fi
        done
        if ((tidy_failed)); then
            echo "lint: clang-tidy found faults (above)" >&2
            failed=1
        else
            echo "lint: clang-tidy: ${#targets[@]} files clean"
        fi
    fi
fi

exit "$failed"
