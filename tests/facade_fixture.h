// A real system facade for in-process tests: SDL's dummy drivers, muted
// audio, settings given in code and a clock pinned at 0.
#pragma once

#include <gtest/gtest.h>

#include "sys/system.h"

inline Config test_config(int32_t width = 64, int32_t height = 48, bool parallel = false) {
    Config config;
    config.window_mode = WindowMode::Windowed;
    config.width = width;
    config.height = height;
    config.vsync = false;
    config.frame_rate = 60;
    config.parallel = parallel;
    config.cpu_count_mode = CpuCountMode::Logical;
    config.mute = true;
    config.vol_ambient = 50;
    config.vol_music = 50;
    config.lang = "en";
    return config;
}

inline sys::time::System pinned_clock(i128 micros = 0) {
    sys::time::System time = sys::time::System::init();
    time.pin(micros);
    return time;
}

// `folders` are where the facade's loaders read and write; tests that load
// files pass a temporary folder of their own.
inline System make_system(Config config = test_config(), Folders folders = {}) {
    Res<System> system = System::init_with(std::move(config), pinned_clock(), std::move(folders));
    if (!system)
        ADD_FAILURE() << system.error();
    return std::move(system).value();
}
