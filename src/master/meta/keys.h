// The key groups of the meta screens. Each test takes every key of its group
// from the frame's pressed set and is true if any of them was there, so a
// chain of tests stops at the first group pressed and later groups keep their
// keys for the frame.
#pragma once

#include "sys/input.h"

namespace meta {

using Keys = sys::input::System;

namespace keys {

inline bool up(Keys& keys) {
    return keys.poll_keys({Key::Up, Key::Kp8});
}
inline bool down(Keys& keys) {
    return keys.poll_keys({Key::Down, Key::Kp2});
}
inline bool first(Keys& keys) {
    return keys.poll_keys({Key::Home, Key::Kp7, Key::PageUp, Key::Kp9});
}
inline bool last(Keys& keys) {
    return keys.poll_keys({Key::End, Key::Kp1, Key::PageDown, Key::Kp3});
}
inline bool yes(Keys& keys) {
    return keys.poll_keys({Key::Up, Key::Kp8, Key::PageUp, Key::Kp9, Key::Home, Key::Kp7});
}
inline bool no(Keys& keys) {
    return keys.poll_keys({Key::Down, Key::Kp2, Key::PageDown, Key::Kp3, Key::End, Key::Kp1});
}
inline bool confirm(Keys& keys) {
    return keys.poll_key(Key::Enter);
}
inline bool back(Keys& keys) {
    return keys.poll_key(Key::Escape);
}

} // namespace keys
} // namespace meta
