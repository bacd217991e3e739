// Processor counts: logical processors as the kernel schedules them, and
// physical cores as the hardware topology reports them.
#pragma once

#include <cstdint>

namespace sys::cpu {

uint32_t logical_count();
// Measured from the machine's topology; falls back to the logical count when
// the topology cannot be read.
uint32_t physical_count();

} // namespace sys::cpu
