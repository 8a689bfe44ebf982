// Turned draws sampled once. A picture turned and scaled the same way about whole-pixel
// centres samples the same wherever it is drawn, away from the frame's left and right sides:
// a burst's fragments fly at a few angles only, so each way is sampled once and then mixed
// like an unturned picture. Kept only for a draw seen before, so a picture turning a little
// every pass never fills it; when room runs out the painter forgets all after the frame. All
// room is made up front: nothing is allocated while drawing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Raster.h"
#include "platform/core/Sprite.h"

namespace plat::detail {

class TurnedCache {
public:
    static constexpr std::size_t kWords = std::size_t{1} << 18;  // 1 MiB of samples
    static constexpr std::size_t kRows = std::size_t{1} << 13;
    static constexpr int kEntries = 512;
    // A larger draw is painted directly: written out and read back it costs the frame more
    // than its repeats save (the logs turn a little every pass).
    static constexpr int kMostArea = 96 * 96;

    struct Entry {
        TurnedBox box;
        const std::uint32_t* words;
        const SampleRow* rows;
    };

    TurnedCache();

    // The kept samples of this draw, sampled now when it was seen before. Null when it is not
    // kept: not such a draw, its first sighting, or no room left.
    const Entry* Find(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle, bool flip);
    // Whether a draw found no room since the last Forget.
    bool Crowded() const { return crowded_; }
    // Drops every kept draw: nothing drawn from them may still be waiting to be painted.
    void Forget();

private:
    struct Key {
        const Sprite* sprite;
        Rect src;
        double scale, angle;
        bool flip;
        TurnedBox box;
        bool operator==(const Key& o) const;
        std::uint64_t Hash() const;
    };
    static constexpr int kSlots = 2 * kEntries;  // open addressing, kept at most half full
    static constexpr int kSeen = 1024;

    std::vector<Key> keys_;
    std::vector<Entry> entries_;
    std::vector<int> slots_;                // an entry's index, or -1
    std::vector<std::uint64_t> seen_;       // hashes of draws seen once, by their low bits
    std::vector<std::uint32_t> words_;
    std::vector<SampleRow> rows_;
    std::size_t wordsUsed_ = 0, rowsUsed_ = 0;
    bool crowded_ = false;
};

}  // namespace plat::detail
