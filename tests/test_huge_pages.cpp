// Large blocks on huge pages: the advice covers exactly the whole 2 MiB pages
// inside a block, and `operator new` gives it to large blocks.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "sys/huge_pages.h"

namespace {

constexpr uintptr_t kPage2M = uintptr_t{2} << 20;

struct Mapping {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool huge = false; // marked for transparent huge pages ("hg")
};

// The mapping that holds `address`, as the kernel lists it in smaps.
std::optional<Mapping> mapping_of(uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::optional<Mapping> found;
    std::string line;
    while (std::getline(smaps, line)) {
        uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> begin >> dash >> end && dash == '-') {
            if (found)
                return found; // the next mapping starts: no flags line came
            if (begin <= address && address < end)
                found = Mapping{begin, end, false};
        } else if (found && line.starts_with("VmFlags:")) {
            found->huge = line.find(" hg") != std::string::npos;
            return found;
        }
    }
    return found;
}

bool kernel_has_huge_pages() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

} // namespace

TEST(HugePages, AdviceCoversTheWholeHugePagesInsideTheBlock) {
    if (!kernel_has_huge_pages())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    const size_t length = 16 * kPage2M;
    void* area =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    std::unique_ptr<void, void (*)(void*)> unmap(area, [](void* a) { ::munmap(a, 16 * kPage2M); });
    const uintptr_t base = reinterpret_cast<uintptr_t>(area);
    // A block that starts 100 bytes before a 2 MiB boundary and ends 100
    // bytes after the second boundary past it: two whole huge pages inside.
    const uintptr_t first = ((base + kPage2M - 1) & ~(kPage2M - 1)) + 2 * kPage2M;
    const uintptr_t block = first - 100;
    sys::memory::advise_huge_pages(static_cast<char*>(area) + (block - base), 2 * kPage2M + 200);

    std::optional<Mapping> inside = mapping_of(first);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->huge);
    EXPECT_EQ(inside->begin, first);
    EXPECT_EQ(inside->end, first + 2 * kPage2M);
    std::optional<Mapping> before = mapping_of(first - 1);
    std::optional<Mapping> after = mapping_of(first + 2 * kPage2M);
    ASSERT_TRUE(before && after);
    EXPECT_FALSE(before->huge);
    EXPECT_FALSE(after->huge);

    // Less than one whole huge page inside: no advice at all.
    sys::memory::advise_huge_pages(static_cast<char*>(area) + (first + 3 * kPage2M + 1 - base),
                                   kPage2M);
    std::optional<Mapping> short_block = mapping_of(first + 3 * kPage2M + 1);
    ASSERT_TRUE(short_block);
    EXPECT_FALSE(short_block->huge);
}

TEST(HugePages, LargeBlocksFromNewAreAdvised) {
    if (!kernel_has_huge_pages())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    if (!sys::memory::huge_blocks_enabled())
        GTEST_SKIP() << "the sanitizers' allocator serves this build";
    const size_t size = sys::memory::kHugeBlock;
    std::unique_ptr<char[]> block(new char[size]);
    const uintptr_t middle = reinterpret_cast<uintptr_t>(block.get()) + size / 2;
    std::optional<Mapping> mapping = mapping_of(middle);
    ASSERT_TRUE(mapping);
    EXPECT_TRUE(mapping->huge);
}
