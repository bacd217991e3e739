/*
 * Adds up masses stored four to a cell, one per facing, and expresses the part that stayed put or
 * stands on splitters as a fraction of the whole.
 */
#include "world/cue.h"

#include "world/ether.h"

namespace cue {

double mass(const Distrib& distrib) {
    double sum = 0.0;
    for (double m : distrib.mass)
        sum += m;
    return sum;
}

double held_share(const Ether& ether, const Distrib& before) {
    const double whole = mass(before);
    // Written as a negation so that a NaN total is refused along with zero, before it can be a
    // divisor. The size test keeps every index below inside the masses.
    if (!(whole > 0.0) || ether.moved.size() * 4 != before.mass.size())
        return 0.0;
    double held = 0.0;
    for (size_t cell = 0; cell < ether.moved.size(); ++cell)
        for (size_t f = 0; f < 4; ++f)
            if (!ether.travels(cell, f))
                held += before.mass[cell * 4 + f];
    return held / whole;
}

double splitter_share(const Ether& ether, const Distrib& moved) {
    const double whole = mass(moved);
    if (!(whole > 0.0) || ether.cells.size() * 4 != moved.mass.size())
        return 0.0;
    double on = 0.0;
    for (size_t cell = 0; cell < ether.cells.size(); ++cell)
        if (ether.cells[cell].kind == CellKind::Splitter)
            on += moved.mass[cell * 4] + moved.mass[cell * 4 + 1] + moved.mass[cell * 4 + 2] +
                  moved.mass[cell * 4 + 3];
    return on / whole;
}

} // namespace cue
