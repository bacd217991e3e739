// A bench for the frame stages, shared by their tests and benchmarks: a real
// facade on SDL's dummy drivers with a pinned clock, whose data and player
// folder is one fresh temporary folder holding the game's fonts and language
// tables, plus the five fonts, an empty language table, sprite sets, a state
// and a world model that each test fills by hand. Free of any test framework,
// so benchmarks can use it too: failures come back as error values. Nothing
// changes the working directory.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace stage {

namespace fs = std::filesystem;

// The checkout, where the game's own data lies under "game/".
inline fs::path source_dir() {
#ifdef VELTHORN_SOURCE_DIR
    return fs::path(VELTHORN_SOURCE_DIR);
#else
    return fs::path(__FILE__).parent_path().parent_path();
#endif
}

struct Options {
    int32_t width = 16;
    int32_t height = 8;
    bool mute = true;
    bool parallel = false;
    int32_t frame_rate = 60;
    // Where the clock stands at start-up; the facade's last present is taken there.
    i128 clock = 0;
};

class Bench {
  public:
    // Makes the temporary folder, copies the game's fonts and language tables
    // into its "_", and starts the facade on it and the fonts.
    [[nodiscard]] static Res<std::unique_ptr<Bench>> make(Options options = {}) {
        // Headless unless the caller chose otherwise.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::unique_ptr<Bench> bench(new Bench());
        TRY_VOID(bench->make_temp_dir());
        bench->lingua = Lingua("en", bench->data());
        TRY_VOID(bench->copy_game_data("fonts"));
        if (fs::exists(source_dir() / "game" / "_" / "lingua"))
            TRY_VOID(bench->copy_game_data("lingua"));
        sys::time::System clock = sys::time::System::init();
        clock.pin(options.clock);
        bench->m_system.emplace(
            TRY_CTX(System::init_with(config_of(options), clock, {bench->data(), bench->data()}),
                    "cannot start the facade"));
        bench->m_fontset.emplace(TRY_CTX(load_fontset(*bench->m_system), "cannot load fonts"));
        return bench;
    }

    ~Bench() {
        m_fontset.reset();
        if (m_system) {
            // Closes the mixer, so that the next bench can open it afresh.
            static_cast<void>(m_system->shut());
            m_system.reset();
        }
        std::error_code ignored;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ignored);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // The stages as the game draws them without the player's game around
    // them (a bare session), or around `session`.
    Context ctx() { return ctx(bare.session); }
    Context ctx(Session& session) {
        return Context{*m_system, *m_fontset, lingua, cosmos, state, ether, session};
    }
    sys::System& system() { return *m_system; }
    sys::video::Framebuffer& fb() { return m_system->video().framebuffer(); }
    // The temporary folder, the facade's data and player folder.
    const fs::path& dir() const { return m_dir; }
    std::string data() const { return m_dir.string(); }

    // Copies the game's data directory `name` (under "_") into the temporary one.
    Res<void> copy_game_data(const char* name) {
        std::error_code error;
        fs::create_directories(m_dir / "_" / name, error);
        if (!error)
            fs::copy(source_dir() / "game" / "_" / name, m_dir / "_" / name,
                     fs::copy_options::recursive, error);
        if (error)
            return err(std::string("cannot copy the game's ") + name + ": " + error.message());
        return {};
    }

    // Reads from the temporary folder once `make` has made it.
    Lingua lingua{"en", "."};
    Cosmos cosmos;
    State state;
    Ether ether;
    BareSession bare;

  private:
    Bench() = default;

    static Config config_of(const Options& options) {
        Config config;
        config.window_mode = WindowMode::Windowed;
        config.width = options.width;
        config.height = options.height;
        config.vsync = false;
        config.frame_rate = options.frame_rate;
        config.parallel = options.parallel;
        config.cpu_count_mode = CpuCountMode::Logical;
        config.mute = options.mute;
        config.vol_ambient = 50;
        config.vol_music = 50;
        config.lang = "en";
        return config;
    }

    // The five roles in the sizes the game ships with.
    static Res<Fontset> load_fontset(const sys::System& system) {
        const auto context = system.font_context_rclone();
        auto font = [&](const char* file, int32_t size) {
            return sys::video::load_font(context, system.folders().data,
                                         std::string("fonts/") + file, size);
        };
        return Fontset({
            TRY(font("DejaVuSansMono.ttf", 16)),
            TRY(font("DejaVuSansMono.ttf", 20)),
            TRY(font("DejaVuSans-Bold.ttf", 22)),
            TRY(font("DejaVuSans.ttf", 18)),
            TRY(font("DejaVuSans.ttf", 10)),
        });
    }

    Res<void> make_temp_dir() {
        std::string pattern = (fs::temp_directory_path() / "velthorn-stage-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return err("cannot make a temporary directory");
        m_dir = pattern;
        return {};
    }

    fs::path m_dir;
    std::optional<sys::System> m_system;
    std::optional<Fontset> m_fontset;
};

// A square picture of one colour, in the image byte order.
inline sys::video::Image solid_image(int32_t side, uint8_t blue, uint8_t green, uint8_t red,
                                     uint8_t opacity) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    for (int32_t i = 0; i < side * side; ++i)
        pixels.insert(pixels.end(), {blue, green, red, opacity});
    return sys::video::Image::make(std::move(pixels), side, side);
}

// A world model laid out by hand: one string per row of object characters
// ('.' floor, 'P' start, 'X' wall, 'C' chasm, 'E' exit, 'S' splitter), every
// sprite index 0, nothing moving.
inline Ether grid_ether(std::initializer_list<std::string_view> rows, int32_t cell_size,
                        int32_t origin_x, int32_t origin_y) {
    Ether ether;
    ether.rows = rows.size();
    ether.cols = rows.size() > 0 ? rows.begin()->size() : 0;
    for (std::string_view row : rows) {
        for (char ch : row) {
            Cell cell;
            switch (ch) {
            case 'P':
                cell.kind = CellKind::Start;
                break;
            case 'X':
                cell.kind = CellKind::Wall;
                break;
            case 'C':
                cell.kind = CellKind::Chasm;
                break;
            case 'E':
                cell.kind = CellKind::Exit;
                break;
            case 'S':
                cell.kind = CellKind::Splitter;
                break;
            default:
                cell.kind = CellKind::Floor;
                break;
            }
            ether.cells.push_back(cell);
        }
    }
    ether.moved.assign(ether.rows * ether.cols, 0);
    ether.layout = {cell_size, origin_x, origin_y};
    return ether;
}

// An all-zero distribution of the given shape.
inline Distrib zero_distrib(size_t rows, size_t cols) {
    return Distrib{.rows = rows, .cols = cols, .mass = std::vector<double>(rows * cols * 4, 0.0)};
}

// The four bytes of framebuffer pixel (x, y): blue, green, red, fourth byte.
inline std::array<uint8_t, 4> pixel(const sys::video::Framebuffer& fb, int32_t x, int32_t y) {
    const uint8_t* at = fb.row(y) + static_cast<size_t>(x) * 4;
    return {at[0], at[1], at[2], at[3]};
}

// Expected values, worked out from the pixel rules alone.
// One byte blended over `under` with opacity `a`.
constexpr uint8_t blend(uint8_t under, uint8_t value, uint32_t a) {
    return static_cast<uint8_t>((under * (256 - a) + value * a) >> 8);
}
// A byte of a one-colour picture after resampling to any size: the bilinear
// weights add up to 255 in each direction and the sum is shifted by 16.
constexpr uint8_t resampled(uint8_t value) {
    return static_cast<uint8_t>((value * 255 * 255) >> 16);
}

// Writes a short 16-bit mono PCM WAV file of a quiet square wave, which the
// mixer loads both as music and as a sound sample.
inline Res<void> write_wav(const fs::path& path, int32_t frames = 22050) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    if (error || !out)
        return err("cannot write " + path.string());
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const uint32_t rate = 44100, data_bytes = static_cast<uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);       // format chunk size
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);     // frames per second
    u32(rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);       // bits per sample
    out.write("data", 4);
    u32(data_bytes);
    for (int32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i / 50) % 2 == 0 ? 1000 : -1000));
    if (!out)
        return err("cannot write " + path.string());
    return {};
}

} // namespace stage
