/*
 * Counts processors, with the logical count standing in when the core count is unavailable.
 */
#include "sys/cpu.h"

#include <hwloc.h>
#include <thread>

namespace sys::cpu {

uint32_t logical_count() {
    // Zero means the count is unknown; callers get at least 1.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

uint32_t physical_count() {
    hwloc_topology_t topology;
    if (hwloc_topology_init(&topology) != 0)
        return logical_count();
    int cores = -1;
    if (hwloc_topology_load(topology) == 0)
        cores = hwloc_get_nbobjs_by_type(topology, HWLOC_OBJ_CORE);
    // An initialised topology must be destroyed even when loading it failed.
    hwloc_topology_destroy(topology);
    return cores > 0 ? static_cast<uint32_t>(cores) : logical_count();
}

} // namespace sys::cpu
