// The signed 128-bit integer of the microsecond clocks and of the play times
// a save holds (GCC's built-in type; no standard name exists).
#pragma once

using i128 = __int128;
