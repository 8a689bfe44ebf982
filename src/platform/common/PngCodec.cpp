#include "platform/common/PngCodec.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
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
    if (!PictureFits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.data.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr)) {
        png_image_free(&image);
        out = Pixels{};
        return false;
    }
    return true;
}

bool DecodePng(const std::vector<unsigned char>& bytes, Pixels& out) {
    return DecodePng(bytes.data(), bytes.size(), out);
}

bool WritePngRgb(const char* path, int width, int height, const unsigned char* rgb) {
    // Made anew, so that a link or another name of some file standing there is never written
    // through; a folder or anything else that cannot be unlinked stays and fails the write.
    unlink(path);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr) != 0;
    ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;  // a full disk may show only here
    if (!ok) unlink(path);
    return ok;
}

}  // namespace plat::detail
