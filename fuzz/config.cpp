// Any bytes as a settings file: parse and, when they parse, check the one
// rule that the loader itself enforces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sys/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Res<Config> config = Config::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (config && config->frame_rate < 1)
        abort();
    if (!config && config.error().empty())
        abort(); // every failure names its problem
    return 0;
}
