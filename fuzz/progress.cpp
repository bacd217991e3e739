// Any bytes as "progress.json": read, and when they read, write the table
// back and read that again: it must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "persist/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Res<ProgressTable> table =
        progress_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!table) {
        if (table.error().empty())
            abort(); // every failure names its problem
        return 0;
    }
    Res<std::string> json = progress_to_json(*table);
    if (!json)
        abort(); // a table that was read can be written
    Res<ProgressTable> again = progress_from_json(*json);
    if (!again || *again != *table)
        abort();
    return 0;
}
