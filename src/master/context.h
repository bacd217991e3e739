// What every master is handed for one episode: references to the facade, the
// fonts, the episode's language table, the sprite sets, the persisted state
// and the episode's world model. The context owns none of them. The session
// (undo history, progress per maze) is always there; a bare one
// (`BareSession`) leaves play exactly the game without those comforts.
#pragma once

namespace sys {
class System;
}
class Fontset;
class Lingua;
class Cosmos;
struct State;
struct Ether;
struct Session;

struct Context {
    sys::System& system;
    const Fontset& fontset;
    Lingua& lingua;
    const Cosmos& cosmos;
    State& state;
    Ether& ether;
    Session& session;
};
