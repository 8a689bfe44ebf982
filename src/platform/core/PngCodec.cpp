/*
 * Reads PNG bytes through libpng's simplified API, where beginning a read parses the header and
 * finishing it writes the pixels. Both the decoder and the size query refuse a picture that does
 * not fit.
 */
#include "platform/core/PngCodec.h"

#include <png.h>

#include <cstring>

namespace plat::detail {

bool DecodePng(const unsigned char* bytes, std::size_t size, Pixels& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || size == 0 || !png_image_begin_read_from_memory(&image, bytes, size)) return false;
    // One 32-bit ARGB word per pixel, whatever the byte order.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    image.format = PNG_FORMAT_ARGB;
#else
    image.format = PNG_FORMAT_BGRA;
#endif
    // A successful begin leaves libpng's state in image, so returning before the finish has to
    // free it. 4096 × 1024 just fits, at 4194304 pixels; 4096 × 1025 does not.
    if (!PictureFits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.data.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr)) {
        png_image_free(&image);
        // Drops the size and any partly written pixels, so a failed read leaves an empty picture.
        out = Pixels{};
        return false;
    }
    return true;
}

bool PngSize(const unsigned char* bytes, std::size_t size, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || size == 0 || !png_image_begin_read_from_memory(&image, bytes, size)) return false;
    bool fits = PictureFits(image.width, image.height);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return fits;
}

bool DecodePng(const std::vector<unsigned char>& bytes, Pixels& out) {
    return DecodePng(bytes.data(), bytes.size(), out);
}

}  // namespace plat::detail
