// The key groups of the meta screens, from the key table. Each test takes every key of its group
// from the frame's pressed set and is true if any of them was there, so a
// chain of tests stops at the first group pressed and later groups keep their
// keys for the frame.
#pragma once

#include "master/key_table.h"
#include "sys/input.h"

namespace meta {

using Keys = sys::input::System;

namespace keys {

inline bool up(Keys& keys) {
    return key_table::take(keys, key_table::Action::Up);
}
inline bool down(Keys& keys) {
    return key_table::take(keys, key_table::Action::Down);
}
inline bool first(Keys& keys) {
    return key_table::take(keys, key_table::Action::First);
}
inline bool last(Keys& keys) {
    return key_table::take(keys, key_table::Action::Last);
}
inline bool yes(Keys& keys) {
    return key_table::take(keys, key_table::Action::Yes);
}
inline bool no(Keys& keys) {
    return key_table::take(keys, key_table::Action::No);
}
inline bool confirm(Keys& keys) {
    return key_table::take(keys, key_table::Action::Confirm);
}
inline bool back(Keys& keys) {
    return key_table::take(keys, key_table::Action::Back);
}

} // namespace keys
} // namespace meta
