/*
 * Checks the size, repacks the pixels as red, green, blue, and has libspng encode them in memory;
 * the result is the PNG's bytes or an error text.
 */
#include "sys/video/png_write.h"

#include <cstdlib>
#include <memory>

#include <spng.h>

namespace sys::video {

Res<std::string> encode_png(const std::vector<uint8_t>& bgrx, int32_t width, int32_t height) {
    // The signs are tested first, since a negative size cast to size_t would turn huge; a 2 x 3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        bgrx.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return err("the picture's size does not match its pixels");
    // The frame's fourth byte is no opacity: the picture is written opaque.
    std::vector<uint8_t> rgb(bgrx.size() / 4 * 3);
    for (size_t i = 0, o = 0; i < bgrx.size(); i += 4, o += 3) {
        rgb[o] = bgrx[i + 2];
        rgb[o + 1] = bgrx[i + 1];
        rgb[o + 2] = bgrx[i];
    }
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                             spng_ctx_free);
    if (!ctx)
        return err(spng_strerror(SPNG_EMEM));
    // Must come before encoding: spng_get_png_buffer below has a buffer to give only in this mode.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    if (int rc = spng_set_ihdr(ctx.get(), &ihdr))
        return err(spng_strerror(rc));
    // SPNG_FMT_PNG takes the pixels as the header describes them, so `rgb` must match its 8-bit
    // truecolour; finalizing writes the closing chunk.
    if (int rc = spng_encode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG,
                                   SPNG_ENCODE_FINALIZE))
        return err(spng_strerror(rc));
    size_t size = 0;
    int rc = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &rc);
    if (buffer == nullptr)
        return err(spng_strerror(rc));
    // The length is passed because PNG data holds zero bytes.
    std::string png(static_cast<const char*>(buffer), size);
    std::free(buffer); // the encoder hands its buffer over to be freed by the caller
    return png;
}

} // namespace sys::video
