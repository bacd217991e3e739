// Large blocks of memory on huge pages.
//
// The program's large buffers (an inflated save, the JSON parser's index of
// it, the player's distribution, frames and images) are filled front to back
// right after they are allocated, so each of their pages is first touched by
// a page fault. On a virtual machine a 4 KiB fault is dear (bench_huge_pages
// on the build machines: about 3.5 ms per MiB filled, against 0.08 ms per MiB
// on 2 MiB pages). Every block of `kHugeBlock` bytes or more that `operator new`
// hands out is therefore advised to the kernel as huge-page memory before
// anyone touches it; smaller blocks are left as they are. Where the kernel
// offers no transparent huge pages the advice changes nothing.
//
// The replacement `operator new` lives in huge_pages.cpp and is left out of
// sanitizer builds, whose own allocator must see every block; the advice is
// the system's (huge_pages_posix.cpp, and none on Windows).
#pragma once

#include <cstddef>

namespace sys::memory {

inline constexpr size_t kHugeBlock = size_t{4} << 20;

// Advises the whole 2 MiB pages inside [block, block + size) as huge-page
// memory. Harmless on memory already touched, and a no-op where the kernel
// refuses.
void advise_huge_pages(void* block, size_t size);

// Whether this build's `operator new` gives large blocks the advice.
bool huge_blocks_enabled();

// Called by this build's `operator new` with the size of each block it hands
// out, on the thread that asked for it. Tests set one to prove that a path
// allocates nothing; unset, the check costs one load per allocation.
using NewObserver = void (*)(size_t size);
// Sets the observer (null for none) and says whether it will be called:
// under the sanitizers their allocator owns `operator new` and sees no
// observer.
bool observe_new(NewObserver observer);

} // namespace sys::memory
