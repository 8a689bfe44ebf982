/*
 * Turns handles and the current blend, strength and brightness into calls on one painter. Loading
 * puts a sprite in pictures_ and cuts one or more rectangles of it into images_; a handle indexes
 * images_, while a picture's index is shared with the painter. An image draw finds its rectangle,
 * decodes the picture if it still waits, builds the ink and passes them on. Text goes the same way
 * through AddPage, PutGlyph and DrawGlyph, since font pages are pictures too. Until Open is
 * called, loads and draws fail.
 */
#include "platform/core/Canvas.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/core/FontFace.h"
#include "platform/core/PngCodec.h"
#include "platform/core/StartupHeap.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 255); }
std::uint32_t Times(std::uint32_t rgb, int r, int g, int b) {
    return static_cast<std::uint32_t>(Mul255(Channel(rgb, 16), r) << 16 | Mul255(Channel(rgb, 8), g) << 8 |
                                      Mul255(Channel(rgb, 0), b));
}

}  // namespace

Canvas& Canvas::Get() {
    static Canvas canvas;
    return canvas;
}

void Canvas::Open(Painter& painter) { painter_ = &painter; }

std::uint32_t Canvas::PixelAt(int x, int y) {
    if (!painter_ || x < 0 || y < 0 || x >= Raster::kWidth || y >= Raster::kHeight) return 0;
    return painter_->PixelAt(x, y) & kWhite;
}

void Canvas::Clear() {
    if (painter_ && painting_) painter_->Clear();
}

void Canvas::SetLinear(bool on) {
    if (painter_) painter_->SetLinear(on);
}

// The index is the sprite's place in pictures_, fixed before the upload because the painter is
// given it. A refused upload takes the sprite off again, so the next picture reuses that index.
// Callers have already checked painter_.
int Canvas::AddSprite(Sprite&& sprite, bool keepPixels) {
    int picture = static_cast<int>(pictures_.size());
    pictures_.push_back(std::move(sprite));
    if (!painter_->Upload(picture, pictures_.back())) {
        pictures_.pop_back();
        return -1;
    }
    if (!keepPixels && !painter_->ReadsPictures()) pictures_.back().Drop();  // the painter holds them now
    return picture;
}

// Decodes the file once and readies it for drawing.
int Canvas::AddPicture(const char* path, int& width, int& height) {
    if (!painter_) return -1;
    if (onFirstUse_) return AddWaitingPicture(path, width, height);
    Pixels pixels;
    bool decoded = false;
    // When the prefetch has nothing for this path, the file is read and decoded here, on the
    // calling thread.
    if (!prefetch_.Take(path, pixels, decoded)) {
        std::vector<unsigned char> bytes;
        decoded = ReadWholeFile(path, bytes) && DecodePng(bytes, pixels);
    }
    if (!decoded) {
        ++failedLoads_;
        return -1;
    }
    std::size_t area = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    width = pixels.width;
    height = pixels.height;
    Sprite sprite;
    // loadedPixels_ grows only after this check, so the subtraction cannot wrap. With 33,000,000
    // of the 33,554,432 pixels taken, a 1000 by 1000 picture is refused: only 554,432 are left.
    if (area > kMostLoadedPixels - loadedPixels_ || !sprite.Make(pixels.width, pixels.height, std::move(pixels.data)))
        return -1;
    int picture = AddSprite(std::move(sprite), false);
    if (picture >= 0) loadedPixels_ += area;
    AdviseStartupHeap();
    return picture;
}

// The file is kept, still packed, and its picture has no pixels until it is decoded.
int Canvas::AddWaitingPicture(const char* path, int& width, int& height) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes) || !PngSize(bytes.data(), bytes.size(), width, height)) {
        ++failedLoads_;
        return -1;
    }
    std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (area > kMostLoadedPixels - loadedPixels_) return -1;
    int picture = AddSprite(Sprite{}, true);
    if (picture < 0) return -1;
    loadedPixels_ += area;
    // Pictures that never waited, such as font pages, leave empty entries in between; Ready and
    // DecodeWaiting pass over those.
    waiting_.resize(static_cast<std::size_t>(picture) + 1);
    waiting_[static_cast<std::size_t>(picture)] = Waiting{std::move(bytes), width, height};
    return picture;
}

// The swap empties the waiting entry before anything can fail, so a damaged file is tried and
// counted once, and its packed bytes are freed on return.
void Canvas::Decode(int picture) {
    Waiting waiting;
    std::swap(waiting, waiting_[static_cast<std::size_t>(picture)]);
    Sprite& sprite = pictures_[static_cast<std::size_t>(picture)];
    Pixels pixels;
    // The header was read at load: pixels that disagree with it come from a damaged file.
    if (!DecodePng(waiting.file, pixels) || pixels.width != waiting.width || pixels.height != waiting.height ||
        !sprite.Make(pixels.width, pixels.height, std::move(pixels.data))) {
        ++failedLoads_;
        return;
    }
    painter_->Upload(picture, sprite);
    painter_->Refresh(picture, sprite, Rect{0, 0, sprite.Width(), sprite.Height()});
}

// nextWaiting_ only moves forward: a new picture's index is higher than those passed, and a
// decoded entry never waits again. If 0 and 1 were already drawn and 2 waits, this decodes 2 and
// leaves nextWaiting_ at 3.
bool Canvas::DecodeWaiting() {
    for (; nextWaiting_ < waiting_.size(); ++nextWaiting_) {
        if (waiting_[nextWaiting_].file.empty()) continue;
        Decode(static_cast<int>(nextWaiting_++));
        return true;
    }
    return false;
}

void Canvas::PrepareImages(const char* const* paths, int count) {
    // Pictures decoded on first use are read by AddWaitingPicture, which never asks the prefetch,
    // so decoding ahead would be wasted.
    if (!painter_ || onFirstUse_) return;
    if (paths) BeginStartupHeap();  // until the first frame
    prefetch_.Start(paths, count);
}

Handle Canvas::LoadImage(const char* path) {
    int width = 0, height = 0;
    int picture = AddPicture(path, width, height);
    if (picture < 0) return kNoHandle;
    images_.push_back(Image{picture, Rect{0, 0, width, height}});
    return static_cast<Handle>(images_.size()) - 1;
}

int Canvas::LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out) {
    // Filled first, so that after a failure at any later step the caller holds no stale handles.
    for (int k = 0; k < total; ++k) out[k] = kNoHandle;
    if (total <= 0 || cols <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 || total > cols * rows)
        return -1;
    int width = 0, height = 0;
    int picture = AddPicture(path, width, height);
    if (picture < 0) return -1;
    if (static_cast<long long>(cols) * cellW > width || static_cast<long long>(rows) * cellH > height)
        return -1;  // too small to hold every cell
    for (int k = 0; k < total; ++k) {
        // Cells run left to right, then down: with 4 columns of 32 by 48 cells, k = 6 is column 2,
        // row 1, at (64, 48).
        images_.push_back(Image{picture, Rect{(k % cols) * cellW, (k / cols) * cellH, cellW, cellH}});
        out[k] = static_cast<Handle>(images_.size()) - 1;
    }
    return 0;
}

// The pointer leads into a vector: use it before another image is loaded, which may move them all.
const Canvas::Image* Canvas::Find(Handle image) const {
    if (!painter_ || image < 0 || image >= static_cast<Handle>(images_.size())) return nullptr;
    return &images_[image];
}

// The one translation of the blend mode and strength: whoever paints, a draw shows the same.
Ink Canvas::InkFor(std::uint32_t tint, bool opaque) const {
    Ink ink;
    ink.mix = blend_ == Blend::Add ? Mix::Add : Mix::Over;
    // Blend::None ignores the strength, so a value left from an earlier mode does not thin a plain
    // draw.
    ink.tint = Tint{static_cast<std::uint8_t>(Channel(tint, 16)), static_cast<std::uint8_t>(Channel(tint, 8)),
                    static_cast<std::uint8_t>(Channel(tint, 0)),
                    static_cast<std::uint8_t>(blend_ == Blend::None ? 255 : param_)};
    ink.opaque = opaque;
    return ink;
}

Ink Canvas::ImageInk(bool trans, std::uint32_t colour) const {
    return InkFor(Times(colour, brightR_, brightG_, brightB_), !trans);
}

int Canvas::DrawImage(int x, int y, Handle handle, bool trans) {
    drawn_ = true;
    const Image* image = Find(handle);
    if (!image) return -1;
    if (!painting_) return 0;
    // Comes after the painting_ check, so draws made with painting off do not decode waiting
    // pictures.
    Ready(image->picture);
    return painter_->Draw(image->picture, image->src, x, y, ImageInk(trans, kWhite));
}

int Canvas::DrawRotated(int x, int y, double scale, double angle, Handle handle, bool trans, bool flip) {
    drawn_ = true;
    const Image* image = Find(handle);
    if (!image) return -1;
    if (!painting_) return 0;
    // Unturned and unscaled, it is a plain copy on whole pixels.
    if (angle == 0.0 && scale == 1.0 && !flip)
        return DrawImage(x - image->src.w / 2, y - image->src.h / 2, handle, trans);
    Ready(image->picture);
    return painter_->DrawTurned(image->picture, image->src, x, y, scale, angle, flip, ImageInk(trans, kWhite));
}

int Canvas::DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    drawn_ = true;
    if (!painter_) return -1;
    if (x2 <= x1 || y2 <= y1 || !painting_) return 0;
    int w = x2 - x1, h = y2 - y1;  // right and bottom edges left out
    Ink ink = InkFor(kWhite, true);  // boxes are not brightened
    colour &= kWhite;
    if (filled) return painter_->Fill(Rect{x1, y1, w, h}, colour, ink);
    // The outline as four strips that never overlap, so a blended corner is not mixed twice.
    const Rect strips[4] = {{x1, y1, w, 1}, {x1, y2 - 1, w, 1}, {x1, y1 + 1, 1, h - 2}, {x2 - 1, y1 + 1, 1, h - 2}};
    // The order of the strips matters, as thin boxes use only the first few. Height 1 takes the
    // top alone and height 2 top and bottom, since the sides would have no rows; width 1 with
    // height 5 takes three, because left and right are the same column.
    int count = h > 2 ? (w > 1 ? 4 : 3) : h;
    int result = 0;
    for (int i = 0; i < count; ++i) result |= painter_->Fill(strips[i], colour, ink);
    return result == 0 ? 0 : -1;
}

// Clamped here so that InkFor's narrowing to a byte cannot wrap: 300 is kept as 255, not 44.
void Canvas::SetBlend(Blend mode, int param) {
    blend_ = mode;
    param_ = Clamp255(param);
}

void Canvas::SetBright(int r, int g, int b) {
    brightR_ = Clamp255(r);
    brightG_ = Clamp255(g);
    brightB_ = Clamp255(b);
}

// Only the first call's face is searched for; later calls get the same answer whatever they name,
// even when it is empty.
const std::string& Canvas::FontFile(const char* face) {
    if (!fontLooked_) {
        fontFile_ = FindFontFile(face);
        fontLooked_ = true;
    }
    return fontFile_;
}

Handle Canvas::CreateFont(const char* face, int size, int type) {
    if (!painter_) return kNoHandle;
    const std::string& file = FontFile(face);
    if (file.empty()) return kNoHandle;
    auto font = std::make_unique<GlyphFont>();
    // Open is given this canvas, whose PutGlyph lists the pages it writes in unsettled_. They are
    // settled and the list emptied before opened is tested, so a failed font leaves nothing behind
    // for the next one.
    const bool opened = font->Open(*this, OpenGlyphSource(file.c_str(), size > 0 ? size : 16, type > 0 && (type & 1) != 0));
    // The game's characters were put on pages one by one: their runs are found once, now,
    // so that a match drawing them later makes nothing.
    for (int page : unsettled_) pictures_[static_cast<std::size_t>(page)].Settle();
    unsettled_.clear();
    if (!opened) return kNoHandle;
    fonts_.push_back(std::move(font));
    return static_cast<Handle>(fonts_.size()) - 1;
}

// Unlike an Image pointer, this one survives the vector growing, because each font is held by its
// own unique_ptr.
GlyphFont* Canvas::Font(Handle font) {
    if (!painter_ || font < 0 || font >= static_cast<Handle>(fonts_.size())) return nullptr;
    return fonts_[font].get();
}

int Canvas::DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle handle) {
    drawn_ = true;
    GlyphFont* font = Font(handle);
    if (!font || !utf8) return -1;
    if (!painting_) return 0;
    // DrawGlyph has no ink parameter and reads textInk_ instead, so this must be set before the
    // font draws.
    textInk_ = ImageInk(true, colour);
    font->Draw(x, y, utf8);
    return 0;
}

int Canvas::TextWidth(const char* utf8, Handle handle) {
    GlyphFont* font = Font(handle);
    return font && utf8 ? font->Width(utf8) : 0;
}

int Canvas::AddPage(int width, int height) {
    Sprite page;
    // A GPU is handed the colours as they are; the software painter reads only premultiplied ones.
    if (!page.MakeBlank(width, height, !painter_->ReadsPictures())) return -1;
    // The pixels are kept even when the painter has its own copy: PutGlyph writes into the sprite,
    // then refreshes the painter from it.
    return AddSprite(std::move(page), true);
}

bool Canvas::PutGlyph(int picture, Rect r, const std::uint32_t* argb) {
    if (picture < 0 || picture >= static_cast<int>(pictures_.size())) return false;
    Flush();  // the draws kept so far read the page as it was
    Sprite& page = pictures_[static_cast<std::size_t>(picture)];
    if (!page.Put(r, argb)) return false;
    // Listed once however many glyphs land on the page, so CreateFont settles it once.
    if (std::find(unsettled_.begin(), unsettled_.end(), picture) == unsettled_.end()) unsettled_.push_back(picture);
    painter_->Refresh(picture, page, r);
    return true;
}

void Canvas::DrawGlyph(int picture, Rect src, int x, int y) {
    pictures_[static_cast<std::size_t>(picture)].Settle();  // the glyphs put since it was last drawn
    painter_->Draw(picture, src, x, y, textInk_);
}

}  // namespace plat::detail
