/*
 * Keeps the samples of repeated turned draws. Find looks a draw up in slots_, an open-addressed
 * table of indices shared by keys_ and entries_; on a miss, seen_ decides whether it is sampled
 * now into the next free part of words_ and rows_. Entries point into those two buffers, so they
 * must not be resized, and only Forget gives room back.
 */
#include "platform/core/TurnedCache.h"

#include <algorithm>
#include <cstring>

namespace plat::detail {

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::uint64_t Stir(std::uint64_t h, std::uint64_t x) {
    h ^= x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

// Doubles are compared by their bits to agree with Hash: 0.0 and -0.0 make different keys.
bool TurnedCache::Key::operator==(const Key& o) const {
    return sprite == o.sprite && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
           Bits(scale) == Bits(o.scale) && Bits(angle) == Bits(o.angle) && flip == o.flip && box == o.box;
}

std::uint64_t TurnedCache::Key::Hash() const {
    std::uint64_t h = Stir(0, reinterpret_cast<std::uintptr_t>(sprite));
    for (int v : {src.x, src.y, src.w, src.h, box.left, box.top, box.width, box.height, flip ? 1 : 0})
        h = Stir(h, static_cast<std::uint32_t>(v));
    return Stir(Stir(h, Bits(scale)), Bits(angle));
}

TurnedCache::TurnedCache()
    : slots_(kSlots, -1), seen_(kSeen, 0), words_(kWords), rows_(kRows) {
    keys_.reserve(kEntries);
    // Find hands out pointers into entries_; with this room reserved, push_back never moves them.
    entries_.reserve(kEntries);
}

void TurnedCache::Forget() {
    keys_.clear();
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), -1);
    wordsUsed_ = rowsUsed_ = 0;
    crowded_ = false;
}

const TurnedCache::Entry* TurnedCache::Find(const Sprite& sprite, Rect src, double cx, double cy, double scale,
                                            double angle, bool flip) {
    Key key{&sprite, src, scale, angle, flip, {}};
    // A box of 96 by 96 is 9216 pixels and may be kept; 96 by 97 is 9312 and may not.
    if (!Raster::TurnedBoxAt(sprite, src, cx, cy, scale, angle, key.box) ||
        static_cast<long long>(key.box.width) * key.box.height > kMostArea)
        return nullptr;
    std::uint64_t hash = key.Hash();
    int slot = static_cast<int>(hash % kSlots);
    for (; slots_[slot] >= 0; slot = (slot + 1) % kSlots)
        if (keys_[slots_[slot]] == key) return &entries_[slots_[slot]];
    // A first sighting is only noted: it is painted directly.
    std::uint64_t& seen = seen_[hash % kSeen];
    // Each place holds one hash, so another draw landing here replaces it and the first must be
    // noted again.
    if (seen != hash) {
        seen = hash;
        return nullptr;
    }
    auto area = static_cast<std::size_t>(key.box.width) * static_cast<std::size_t>(key.box.height);
    auto height = static_cast<std::size_t>(key.box.height);
    if (entries_.size() == kEntries || area > kWords - wordsUsed_ || height > kRows - rowsUsed_) {
        crowded_ = true;
        return nullptr;
    }
    std::uint32_t* words = &words_[wordsUsed_];
    SampleRow* rows = &rows_[rowsUsed_];
    Raster::SampleTurned(sprite, src, cx, cy, scale, angle, flip, key.box, words, rows);
    wordsUsed_ += area;
    rowsUsed_ += height;
    // The probe stopped at this empty slot; the index is taken before the push.
    slots_[slot] = static_cast<int>(entries_.size());
    keys_.push_back(key);
    entries_.push_back(Entry{key.box, words, rows});
    return &entries_.back();
}

}  // namespace plat::detail
