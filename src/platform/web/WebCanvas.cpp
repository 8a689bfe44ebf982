/*
 * Keeps decoded pictures and measured fonts, and answers drawing calls by checking the handle
 * alone: no pixel is painted here. Loading goes through AddPicture, which stores the decoded file;
 * images are then rectangles within a stored picture. Handles are indexes into lists that only
 * grow, so a handle once given stays good. Open must come first, since loads, draws and fonts fail
 * until then.
 */
#include "platform/web/WebCanvas.h"

#include "platform/Files.h"
#include "platform/common/PngCodec.h"
#include "platform/web/BakedGlyphs.h"

namespace plat::detail {

namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kEdgeBit = 1;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

WebCanvas& WebCanvas::Get() {
    static WebCanvas canvas;
    return canvas;
}

void WebCanvas::Open() {
    if (open_) return;
    open_ = true;
    // Without the baked measurements every font fails to open, as on a desktop with no font.
    book_.Parse(kBakedGlyphs, kBakedGlyphsSize);
}

int WebCanvas::AddPicture(const char* path) {
    if (!open_ || !path) return -1;
    std::vector<unsigned char> bytes;
    Pixels pixels;
    // Only a file that fails to read or decode counts as a failed load; a null path or a call
    // before Open does not.
    if (!ReadWholeFile(path, bytes) || !DecodePng(bytes, pixels)) {
        ++failedLoads_;
        return -1;
    }
    pictures_.push_back(Picture{pixels.width, pixels.height, std::move(pixels.data)});
    return static_cast<int>(pictures_.size()) - 1;
}

Handle WebCanvas::LoadImage(const char* path) {
    int picture = AddPicture(path);
    if (picture < 0) return kNoHandle;
    const Picture& p = pictures_[static_cast<std::size_t>(picture)];
    images_.push_back(Image{picture, 0, 0, p.width, p.height});
    return static_cast<Handle>(images_.size()) - 1;
}

int WebCanvas::LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH,
                         Handle* out) {
    // Cleared before any check, so whichever way the call fails the caller holds no stale handles.
    for (int k = 0; k < total; ++k) out[k] = kNoHandle;
    if (total <= 0 || cols <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 || total > cols * rows)
        return -1;
    int picture = AddPicture(path);
    if (picture < 0) return -1;
    const Picture& p = pictures_[static_cast<std::size_t>(picture)];
    if (cols * cellW > p.width || rows * cellH > p.height) return -1;  // too small for every cell
    for (int k = 0; k < total; ++k) {
        // Cells run left to right, then down: with 4 columns of 32 by 32 cells, cell 5 starts at x
        // 32, y 32.
        images_.push_back(Image{picture, (k % cols) * cellW, (k / cols) * cellH, cellW, cellH});
        out[k] = static_cast<Handle>(images_.size()) - 1;
    }
    return 0;
}

int WebCanvas::DrawImage(Handle image) const {
    return open_ && image >= 0 && image < static_cast<Handle>(images_.size()) ? 0 : -1;
}

int WebCanvas::SetBlend(Blend mode, int param) {
    blend_ = mode;
    param_ = Clamp255(param);
    return 0;
}

int WebCanvas::SetBright(int r, int g, int b) {
    brightR_ = Clamp255(r);
    brightG_ = Clamp255(g);
    brightB_ = Clamp255(b);
    return 0;
}

Handle WebCanvas::CreateFont(int size, int type) {
    if (!open_) return kNoHandle;
    // The sign is tested first because a negative type such as -1 also has the edge bit set, yet
    // means no edge here.
    int font = book_.Find(size > 0 ? size : kDefaultFontSize, type > 0 && (type & kEdgeBit) != 0);
    if (font < 0) return kNoHandle;
    // Each call gives a new handle, even when the book's font is the same as an earlier one.
    fonts_.push_back(font);
    return static_cast<Handle>(fonts_.size()) - 1;
}

int WebCanvas::BookFont(Handle font) const {
    return open_ && font >= 0 && font < static_cast<Handle>(fonts_.size()) ? fonts_[static_cast<std::size_t>(font)]
                                                                            : -1;
}

int WebCanvas::DrawText(const char* utf8, Handle font) const { return BookFont(font) >= 0 && utf8 ? 0 : -1; }

int WebCanvas::TextWidth(const char* utf8, Handle font) const {
    int f = BookFont(font);
    return f >= 0 && utf8 ? book_.Width(f, utf8) : 0;
}

}  // namespace plat::detail
