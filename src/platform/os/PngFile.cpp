#include "platform/os/PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace plat::detail {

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
