// zpng: rewrites a PNG so that the game loads it quickly. rsvg-convert's PNGs choose a row
// filter per row and compress hard; undoing Paeth filters and inflating short matches makes
// decoding them about 2.5 times slower than decoding the same pixels stored with no row
// filter at zlib level 3, which costs about 5 % more bytes. Same pixels, written as 8-bit RGB,
// or RGBA when the picture has an alpha channel, with no other chunks (the game reads none).
// The result is read back and compared before it is written.
//
//   zpng IN.png OUT.png
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Image {
    png_uint_32 width = 0, height = 0;
    png_uint_32 format = 0;
    std::vector<unsigned char> pixels;
};

bool Read(const unsigned char* bytes, std::size_t size, png_uint_32 format, Image& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    if (format == 0) format = image.format & PNG_FORMAT_FLAG_ALPHA ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.format = format;
    out.width = image.width;
    out.height = image.height;
    out.format = format;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

std::vector<unsigned char> ReadFile(const char* path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path, "rb");
    if (!f) return bytes;
    unsigned char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

bool Encode(const Image& image, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    bool alpha = image.format == PNG_FORMAT_RGBA;
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    std::size_t stride = static_cast<std::size_t>(image.width) * (alpha ? 4 : 3);
    for (png_uint_32 y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.pixels[y * stride]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zpng IN.png OUT.png\n");
        return 2;
    }
    std::vector<unsigned char> in = ReadFile(argv[1]);
    Image image, back;
    std::vector<unsigned char> out;
    if (in.empty() || !Read(in.data(), in.size(), 0, image)) {
        std::fprintf(stderr, "zpng: cannot read %s as a PNG\n", argv[1]);
        return 1;
    }
    if (!Encode(image, out) || !Read(out.data(), out.size(), image.format, back) ||
        back.width != image.width || back.height != image.height || back.pixels != image.pixels) {
        std::fprintf(stderr, "zpng: %s does not survive rewriting\n", argv[1]);
        return 1;
    }
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "zpng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
