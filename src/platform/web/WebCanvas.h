// The picture store and fonts of the browser build: pictures decoded to their exact RGBA
// bytes, strips cut into cells, and the fonts measured as on the desktop (baked at build
// time). Handles are numbered exactly as the desktop numbers them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/common/GlyphBook.h"

namespace plat::detail {

class WebCanvas {
public:
    static WebCanvas& Get();

    void Open();  // InitKit: loads fail until then, as on the desktop
    bool IsOpen() const { return open_; }
    // Pictures and strips that could not be read or decoded so far.
    int FailedLoads() const { return failedLoads_; }

    Handle LoadImage(const char* path);
    int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out);
    int DrawImage(Handle image) const;
    int SetBlend(Blend mode, int param);
    int SetBright(int r, int g, int b);
    Handle CreateFont(int size, int type);
    int DrawText(const char* utf8, Handle font) const;
    int TextWidth(const char* utf8, Handle font) const;

private:
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;
    };
    struct Image {
        int picture = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };

    int AddPicture(const char* path);
    int BookFont(Handle font) const;

    bool open_ = false;
    int failedLoads_ = 0;
    Blend blend_ = Blend::None;
    int param_ = 255;
    int brightR_ = 255, brightG_ = 255, brightB_ = 255;
    std::vector<Picture> pictures_;
    std::vector<Image> images_;
    GlyphBook book_;
    std::vector<int> fonts_;  // handle → font of the book
};

}  // namespace plat::detail
