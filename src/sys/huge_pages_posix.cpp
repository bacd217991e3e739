// The advice itself, where the kernel takes it: madvise on the whole huge
// pages inside the block.
#include <sys/mman.h>

#include <cstdint>

#include "sys/huge_pages.h"

namespace sys::memory {

namespace {
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
} // namespace

void advise_huge_pages(void* block, size_t size) {
    uintptr_t begin = reinterpret_cast<uintptr_t>(block);
    uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(static_cast<char*>(block) + (first - begin), last - first, MADV_HUGEPAGE);
}

} // namespace sys::memory
