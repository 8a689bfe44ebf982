// A picture made ready for the software painter once, when it is loaded: its colours
// premultiplied by alpha, and each row's pixels sorted into runs, so drawing skips the
// see-through parts and copies the opaque ones whole. No SDL: the browser build shares it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat::detail {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A stretch of a row that has something to draw: opaque pixels only, or some see-through.
struct Run {
    std::uint16_t x = 0;
    std::uint16_t n = 0;
    std::uint16_t opaque = 0;
};

class Sprite {
public:
    // Takes width × height 0xAARRGGBB words. False (and empty) when the sizes do not fit them.
    bool Make(int width, int height, std::vector<std::uint32_t>&& argb);
    // A see-through picture with nothing on it yet (a page that glyphs will be written into).
    // Without keepStraight only the premultiplied colours are kept: such a picture must never
    // be drawn with its alpha ignored (glyphs never are).
    bool MakeBlank(int width, int height, bool keepStraight);
    // Writes r.w × r.h 0xAARRGGBB words at r (glyph pages gain characters); false when r
    // does not lie inside a blank-made picture. The runs of the rows written are found again
    // at Settle, once for many glyphs: until then they are out of date.
    bool Put(Rect r, const std::uint32_t* argb);
    void Settle() {
        if (unsettledFrom_ < unsettledTo_) FindRuns(unsettledFrom_, unsettledTo_);
        unsettledFrom_ = unsettledTo_ = 0;
    }
    // Frees the pixels (a GPU holds them now); the size stays.
    void Drop();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool SeeThrough() const { return seeThrough_; }
    bool HasPixels() const { return !premul_.empty(); }
    // Premultiplied colours, rows of Width().
    const std::uint32_t* Premul() const { return premul_.data(); }
    // The colours as loaded, alpha untouched: for drawing with the alpha ignored, and for
    // uploading to a GPU (the same words as Premul() on an opaque picture).
    const std::uint32_t* Straight() const { return straight_.empty() ? premul_.data() : straight_.data(); }
    // Row y's runs that reach into columns [from, to), in order.
    const Run* RowRuns(int y, int from, int to, int& count) const { return alpha_.Within(y, from, to, count); }
    // The same of the runs of pixels with some colour: all that adding the picture changes.
    const Run* LitRuns(int y, int from, int to, int& count) const { return lit_.Within(y, from, to, count); }

private:
    // Each row's runs, one after another.
    struct Runs {
        using RowFinder = void (*)(const std::uint32_t* row, int width, std::vector<Run>& out);
        std::vector<Run> runs;
        std::vector<std::uint32_t> rowStart;  // height + 1 offsets into runs
        // Finds rows [y0, y1) again, or every row the first time.
        void Redo(const std::uint32_t* pixels, int width, int height, int y0, int y1, RowFinder find);
        // Found by halving: a cell of a wide sheet skips the other cells' runs.
        const Run* Within(int y, int from, int to, int& count) const {
            const Run* end = runs.data() + rowStart[y + 1];
            const Run* first = std::partition_point(runs.data() + rowStart[y], end,
                                                    [from](const Run& r) { return r.x + r.n <= from; });
            const Run* last = std::partition_point(first, end, [to](const Run& r) { return r.x < to; });
            count = static_cast<int>(last - first);
            return first;
        }
    };

    void Convert(int y0, int y1);
    void FindRuns(int y0, int y1);

    int width_ = 0, height_ = 0;
    int unsettledFrom_ = 0, unsettledTo_ = 0;  // rows Put since the last Settle
    bool seeThrough_ = false;
    std::vector<std::uint32_t> premul_;
    std::vector<std::uint32_t> straight_;  // see-through pictures only, and not every page
    Runs alpha_, lit_;
};

}  // namespace plat::detail
