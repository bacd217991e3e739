/*
 * Builds the name "<target>.<pid>.tmp" and takes it apart again: what `temp_name_of` appends,
 * `temp_owner` matches against the last part of a path.
 */
#include "base/temp_name.h"

std::string temp_name_of(const std::string& target, uint64_t pid) {
    return target + "." + std::to_string(pid) + ".tmp";
}

std::optional<uint64_t> temp_owner(std::string_view entry, std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    // For the name "a.json" the entry must exceed 6 + 1 + 4 = 11 characters, which leaves at least
    // one digit; "a.json.42.tmp" has 13, so `digits` becomes "42".
    if (entry.size() <= name.size() + 1 + kSuffix.size() || !entry.starts_with(name) ||
        entry[name.size()] != '.' || !entry.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view digits =
        entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kSuffix.size());
    // Nine digits stop at 999999999, so the sum below cannot overflow.
    if (digits.size() > 9)
        return std::nullopt;
    uint64_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + static_cast<uint64_t>(c - '0');
    }
    return pid;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the part before the slash is empty, hence the explicit root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
