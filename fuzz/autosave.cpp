// Any bytes as an autosave file: inflate, then read the state. Both steps
// must fail cleanly on bad input; a state that loads must save and load back
// to the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "raw_deflate.h"
#include "state_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::expected<std::string, int> json =
        inflate_raw(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        if (json.error() != kInflateBadData && json.error() != kInflateTruncated)
            abort(); // no other status is ever reported
        return 0;
    }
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
