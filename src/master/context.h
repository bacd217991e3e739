// What every master is handed for one episode: references to the facade, the
// fonts, the episode's language table, the sprite sets, the persisted state
// and the episode's world model. The context owns none of them.
#pragma once

namespace sys {
class System;
}
class Fontset;
class Lingua;
class Cosmos;
struct State;
struct Ether;

struct Context {
    sys::System& system;
    const Fontset& fontset;
    Lingua& lingua;
    const Cosmos& cosmos;
    State& state;
    Ether& ether;
};
