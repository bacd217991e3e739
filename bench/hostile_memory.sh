#!/usr/bin/env bash
# Peak resident memory (and the time to the end of a start that ends) of
# every hostile fixture: the end-to-end table of
# tests/e2e/hostile.sh, run with each fixture's peak printed beside it.
# Usage: bench/hostile_memory.sh <velthorn binary>
here="$(dirname "$0")"
exec bash "$here/../tests/e2e/hostile.sh" "$1" "$here/.." --measure
