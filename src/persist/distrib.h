// The player: a probability mass spread over the maze, split by facing.
#pragma once

#include <cstddef>
#include <vector>

// Probability mass per cell and facing (0 east, 1 north, 2 west, 3 south),
// stored flat: rows x cols x 4 doubles, row-major. An empty distribution has
// 0 rows and 0 cols.
struct Distrib {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<double> mass; // rows * cols * 4

    double& at(size_t r, size_t c, size_t facing) { return mass[(r * cols + c) * 4 + facing]; }
    double at(size_t r, size_t c, size_t facing) const { return mass[(r * cols + c) * 4 + facing]; }
    bool has_shape(size_t r, size_t c) const {
        return rows == r && cols == c && mass.size() == r * c * 4;
    }

    bool operator==(const Distrib&) const = default;
};
