// Any bytes as an autosave file: inflate, then read the state. Both steps
// must fail cleanly on bad input; a state that loads must save and load back
// to the same state. The inflater runs with a 1 MiB limit, so that small
// inputs reach the limit the game applies at 1 GiB.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/raw_deflate.h"
#include "persist/state_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLimit = size_t{1} << 20;
    std::expected<std::string, int> json =
        inflate_raw(std::string_view(reinterpret_cast<const char*>(data), size), kLimit);
    if (!json) {
        if (json.error() != kInflateBadData && json.error() != kInflateTruncated &&
            json.error() != kInflateTooLarge)
            abort(); // no other status is ever reported
        return 0;
    }
    if (json->size() > kLimit)
        abort(); // the limit holds
    Res<State> state = state_from_owned_json(*json);
    if (!state)
        return 0;
    Res<std::string> again = state_to_json(*state);
    if (!again)
        return 0; // only a non-UTF-8 string fails, and the state has none
    Res<State> back = state_from_json(*again);
    // Non-finite doubles cannot come from JSON, so every state read back.
    if (!back || !(*back == *state))
        abort();
    return 0;
}
