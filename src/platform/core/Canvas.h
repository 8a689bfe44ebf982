// The drawing shared by every back end: the pictures (loaded once, as sprites), the images
// and strip cells cut from them, the fonts, and the game's blend mode and brightness made
// the ink of every draw, which the back end's painter paints. No SDL here.
//
// One thread draws: the game's. The painter may paint on threads of its own, but only
// while that thread waits in a Flush, a PixelAt or a shown frame.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/core/GlyphFont.h"
#include "platform/core/Painter.h"
#include "platform/core/PngPrefetch.h"
#include "platform/core/Sprite.h"

namespace plat::detail {

class Canvas : private GlyphPages {
public:
    static Canvas& Get();

    // However many pictures a data folder holds, together they take no more than this (well
    // above what the game's own take).
    static constexpr std::size_t kMostLoadedPixels = std::size_t{1} << 25;

    // The back end is ready to draw through painter, kept until the program ends.
    void Open(Painter& painter);
    bool IsOpen() const { return painter_ != nullptr; }
    // Paints the draws kept so far (the end of a pass).
    void Flush() {
        if (painter_) painter_->Flush();
    }
    // 0xRRGGBB of what has been drawn at (x, y).
    std::uint32_t PixelAt(int x, int y);
    void Clear();
    void SetLinear(bool on);
    // Off: every draw is checked and answered as usual but leaves no pixels (long soaks).
    void SetPainting(bool on) { painting_ = on; }
    bool Painting() const { return painting_; }
    // Whether any drawing has been asked for yet, whether or not its picture loaded.
    bool HasDrawn() const { return drawn_; }
    // Pictures that could not be read or decoded so far (a damaged data folder).
    int FailedLoads() const { return failedLoads_; }

    // The files the next LoadImage and LoadStrip calls will name, decoded ahead on every core.
    void PrepareImages(const char* const* paths, int count);
    // On: a loaded picture is read and its size checked, and it is decoded when it is first
    // drawn or by DecodeWaiting, whichever comes first (a page on one thread draws its title
    // sooner). One that then fails to decode draws nothing and counts in FailedLoads. Only a
    // painter that reads the pictures can wait for them: whether it is on.
    bool DecodeOnFirstUse(bool on) {
        onFirstUse_ = on && painter_ && painter_->ReadsPictures();
        return onFirstUse_;
    }
    // Decodes the picture that has waited longest; false when none waits.
    bool DecodeWaiting();
    Handle LoadImage(const char* path);
    int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out);
    int DrawImage(int x, int y, Handle image, bool trans);
    int DrawRotated(int x, int y, double scale, double angle, Handle image, bool trans, bool flip);
    int DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled);
    void SetBlend(Blend mode, int param);
    void SetBright(int r, int g, int b);

    Handle CreateFont(const char* face, int size, int type);
    int DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle font);
    int TextWidth(const char* utf8, Handle font);
    GlyphFont* Font(Handle font);
    // The file the fonts are made from (looked up once).
    const std::string& FontFile(const char* face);

private:
    struct Image {
        int picture = 0;
        Rect src;
    };

    // The picture's index and size; -1 when it cannot be loaded.
    int AddPicture(const char* path, int& width, int& height);
    int AddWaitingPicture(const char* path, int& width, int& height);
    // Decodes the picture now if it still waits.
    void Ready(int picture) {
        if (static_cast<std::size_t>(picture) < waiting_.size() && !waiting_[static_cast<std::size_t>(picture)].file.empty())
            Decode(picture);
    }
    void Decode(int picture);
    int AddSprite(Sprite&& sprite, bool keepPixels);
    const Image* Find(Handle image) const;
    // The ink of a draw in the blend mode and strength set, its colours times tint.
    Ink InkFor(std::uint32_t tint, bool opaque) const;
    // An image draw's: the brightness times 0xRRGGBB colour.
    Ink ImageInk(bool trans, std::uint32_t colour) const;

    int AddPage(int width, int height) override;
    bool PutGlyph(int picture, Rect r, const std::uint32_t* argb) override;
    void DrawGlyph(int picture, Rect src, int x, int y) override;

    Painter* painter_ = nullptr;
    bool painting_ = true;
    bool drawn_ = false;
    int failedLoads_ = 0;
    Blend blend_ = Blend::None;
    int param_ = 255;
    int brightR_ = 255, brightG_ = 255, brightB_ = 255;
    Ink textInk_;  // the ink of the text being drawn
    std::deque<Sprite> pictures_;  // a deque: each stays put for the painter
    std::size_t loadedPixels_ = 0;
    std::vector<Image> images_;
    std::vector<std::unique_ptr<GlyphFont>> fonts_;
    std::vector<int> unsettled_;  // pages glyphs were put on while a font was made
    PngPrefetch prefetch_;
    bool onFirstUse_ = false;
    struct Waiting {
        std::vector<unsigned char> file;  // empty once decoded
        int width = 0, height = 0;        // as its header says
    };
    std::vector<Waiting> waiting_;  // by picture
    std::size_t nextWaiting_ = 0;
    bool fontLooked_ = false;
    std::string fontFile_;
};

}  // namespace plat::detail
