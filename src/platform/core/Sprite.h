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
    // After the straight pixels changed inside rows [y0, y1) (glyph pages gain characters).
    void Remake(int y0, int y1);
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
    const std::uint32_t* Straight() const { return seeThrough_ ? straight_.data() : premul_.data(); }
    std::uint32_t* StraightForWriting() { return straight_.data(); }
    // Row y's runs that reach into columns [from, to), in order.
    const Run* RowRuns(int y, int from, int to, int& count) const { return alpha_.Within(y, from, to, count); }
    // The same of the runs of pixels with some colour: all that adding the picture changes.
    const Run* LitRuns(int y, int from, int to, int& count) const { return lit_.Within(y, from, to, count); }

private:
    // Each row's runs, one after another.
    struct Runs {
        std::vector<Run> runs;
        std::vector<std::uint32_t> rowStart;  // height + 1 offsets into runs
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
    void FindRuns();
    void FindLitRuns();

    int width_ = 0, height_ = 0;
    bool seeThrough_ = false;
    std::vector<std::uint32_t> premul_;
    std::vector<std::uint32_t> straight_;  // see-through pictures only
    Runs alpha_, lit_;
};

}  // namespace plat::detail
