#include "sys/huge_pages.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTHORN_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTHORN_OWN_ALLOCATOR 1
#endif

// Every executable links this object (see the linker option on the core
// library): the replacement `operator new` must be there before the first
// allocation, and nothing else would pull it out of the archive.
extern "C" const int velthorn_huge_pages = 1;

namespace sys::memory {

namespace {
// Read on every allocation, written only by tests: a relaxed load is enough.
std::atomic<NewObserver> g_new_observer{nullptr};

[[maybe_unused]] NewObserver new_observer() {
    return g_new_observer.load(std::memory_order_relaxed);
}
} // namespace

bool huge_blocks_enabled() {
#if defined(VELTHORN_OWN_ALLOCATOR)
    return false;
#else
    return true;
#endif
}

bool observe_new(NewObserver observer) {
    g_new_observer.store(observer, std::memory_order_relaxed);
    return huge_blocks_enabled();
}

} // namespace sys::memory

#if !defined(VELTHORN_OWN_ALLOCATOR)

// The standard's allocation loop on malloc, as the library's own `operator
// new` does it (the library's `operator delete` frees it), plus the advice
// for large blocks. The array and nothrow forms call this one.
// NOLINTNEXTLINE(misc-new-delete-overloads): the library's delete frees malloc's blocks.
void* operator new(std::size_t size) {
    if (sys::memory::NewObserver observer = sys::memory::new_observer())
        observer(size);
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) {
            if (size >= sys::memory::kHugeBlock)
                sys::memory::advise_huge_pages(block, size);
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

#endif
