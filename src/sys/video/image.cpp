// Images: decoding PNG files through libspng and resampling.
#include "sys/video/image.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include <spng.h>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"

namespace sys::video {

namespace {

// Limits that keep a hostile or broken file from asking for gigabytes: the
// largest picture the game could want is a screen, and ancillary chunks
// (texts, profiles) are skipped past, never needed whole.
constexpr uint32_t kMaxSide = 8192;
constexpr size_t kMaxChunkBytes = 16u << 20;
constexpr size_t kMaxChunkCache = 64u << 20;

bool has_png_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png";
}

using SpngContext = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

// The decoder's description of a failed call.
std::unexpected<std::string> spng_error(int code) {
    return err(spng_strerror(code));
}

// One sample position of a resampling axis: the two source indices and
// their weights, which add up to 255.
struct Tap {
    int32_t i0, i1;
    uint32_t w1, w0;
};

Tap tap(double position, int32_t size) {
    const double whole = std::floor(position);
    const int64_t i0 = std::clamp<int64_t>(static_cast<int64_t>(whole), 0, size - 1);
    const int64_t i1 = std::clamp<int64_t>(i0 + 1, 0, size - 1);
    const auto w1 = static_cast<uint32_t>((position - whole) * 255.0);
    return {static_cast<int32_t>(i0), static_cast<int32_t>(i1), w1, 255u - w1};
}

} // namespace

Image Image::make(std::vector<uint8_t> pixels, int32_t width, int32_t height) {
    Image image;
    image.m_width = std::max(width, 0);
    image.m_height = std::max(height, 0);
    const size_t size =
        static_cast<size_t>(image.m_width) * static_cast<size_t>(image.m_height) * 4;
    assert(pixels.size() == size && "an image's bytes must be width x height x 4");
    // Keep the size invariant even when the caller got it wrong, so no draw
    // can read past the bytes.
    pixels.resize(size, 0);
    image.m_pixels = std::move(pixels);
    return image;
}

Res<Image> Image::load(std::string_view data, const std::string& path) {
    const std::string name = in_folder(data, "_/" + path);
    const std::string bytes = TRY(::read_file(name, file_bounds::kPicture));
    if (!has_png_extension(name))
        return err("unsupported image format");
    return decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

Res<Image> Image::decode(std::span<const uint8_t> bytes) {
    SpngContext ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx)
        return spng_error(SPNG_EMEM);
    spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCache);
    if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()))
        return spng_error(rc);
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr))
        return spng_error(rc);
    size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
        return spng_error(rc);

    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size);
    } catch (const std::bad_alloc&) {
        return spng_error(SPNG_EMEM);
    }
    // Grey, palette, 16-bit and interlaced pictures all come out as 8-bit
    // RGBA; tRNS becomes opacity.
    if (int rc =
            spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return spng_error(rc);
    // Reading on to the end checks the last image chunk's checksum too: a
    // damaged file is refused, not shown half right.
    if (int rc = spng_decode_chunks(ctx.get()))
        return spng_error(rc);
    for (size_t i = 0; i < size; i += 4)
        std::swap(pixels[i], pixels[i + 2]); // RGBA to the framebuffer's BGRA
    return make(std::move(pixels), static_cast<int32_t>(ihdr.width),
                static_cast<int32_t>(ihdr.height));
}

Image Image::scaled_to_dims(int32_t width, int32_t height) const {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // An empty source has nothing to sample: the result stays transparent black.
    if (width == 0 || height == 0 || m_width == 0 || m_height == 0)
        return make(std::move(out), width, height);

    const double step_x = static_cast<double>(m_width) / width;
    const double step_y = static_cast<double>(m_height) / height;
    uint8_t* dst = out.data();
    // Positions are accumulated by addition, as the look of the game expects.
    double sy = 0.0;
    for (int32_t j = 0; j < height; ++j, sy += step_y) {
        const Tap ty = tap(sy, m_height);
        const uint8_t* row0 = row(ty.i0);
        const uint8_t* row1 = row(ty.i1);
        double sx = 0.0;
        for (int32_t i = 0; i < width; ++i, sx += step_x, dst += 4) {
            const Tap tx = tap(sx, m_width);
            const uint8_t* p00 = row0 + static_cast<size_t>(tx.i0) * 4;
            const uint8_t* p10 = row0 + static_cast<size_t>(tx.i1) * 4;
            const uint8_t* p01 = row1 + static_cast<size_t>(tx.i0) * 4;
            const uint8_t* p11 = row1 + static_cast<size_t>(tx.i1) * 4;
            for (int c = 0; c < 4; ++c) {
                const uint32_t bottom = p11[c] * tx.w1 + p01[c] * tx.w0;
                const uint32_t top = p10[c] * tx.w1 + p00[c] * tx.w0;
                dst[c] = static_cast<uint8_t>((bottom * ty.w1 + top * ty.w0) >> 16);
            }
        }
    }
    return make(std::move(out), width, height);
}

} // namespace sys::video
