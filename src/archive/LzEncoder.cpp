/*
 * Turns a byte buffer into a stream of literals and back-references behind a 9-byte header. Encode
 * picks an escape byte, then walks the input once: MatchFinder proposes earlier occurrences
 * through hash chains, and Emitter writes either a plain byte or an escape-led match code. The
 * sizes in the header are filled in last, when the total length is known. Positions must enter the
 * chains in rising order and before a later position is searched, which Encode's insertUpTo sees
 * to.
 */
#include "archive/LzEncoder.h"

#include <cstring>

namespace arc {

namespace {

constexpr int kMaxHashBits = 17;
// Marks an empty slot; it cannot be a position, since Encode refuses sizes above it.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

std::uint32_t Hash4(const std::uint8_t* p, int bits) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - bits);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

class Emitter {
public:
    Emitter(std::vector<std::uint8_t>& out, std::uint8_t escape) : out_(out), esc_(escape) {}

    void Literal(std::uint8_t b) {
        out_.push_back(b);
        if (b == esc_) out_.push_back(esc_);
    }

    // Length 40 at distance 300, not a repeat: lenBits 36 gives code 4 << 3 = 32, plus 4 for the
    // extra length byte and 1 for a two-byte distance, so 37. After the escape come 37 (38 if the
    // escape is 37 or lower), 1, 43 and 1.
    void Match(std::size_t length, std::size_t distance) {
        std::size_t v = distance - 1;
        std::size_t lenBits = length - 4;
        std::size_t code = (lenBits & 31) << 3;
        bool extra = lenBits >= 32;
        if (extra) code |= 4;
        int explicitType = v < 0x100 ? 0 : v < 0x10000 ? 1 : 2;
        int dtype = v == lastV_ ? 3 : explicitType;
        if ((code | static_cast<std::size_t>(dtype)) == 255) dtype = explicitType;  // 255 is no code
        code |= static_cast<std::size_t>(dtype);
        out_.push_back(esc_);
        // A doubled escape means a literal, so the code must differ from the escape; codes from
        // the escape up move by one, and 255 would then wrap to 0.
        out_.push_back(static_cast<std::uint8_t>(code >= esc_ ? code + 1 : code));
        if (extra) out_.push_back(static_cast<std::uint8_t>(lenBits >> 5));
        if (dtype <= 2) out_.push_back(static_cast<std::uint8_t>(v));
        if (dtype >= 1 && dtype <= 2) out_.push_back(static_cast<std::uint8_t>(v >> 8));
        if (dtype == 2) out_.push_back(static_cast<std::uint8_t>(v >> 16));
        lastV_ = v;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint8_t esc_;
    // Starting at 0 makes a first match at distance 1 count as a repeat, with no distance bytes.
    std::size_t lastV_ = 0;
};

class MatchFinder {
public:
    MatchFinder(const std::uint8_t* in, std::size_t size, int depth)
        : in_(in), size_(size), depth_(depth) {
        std::size_t window = 1;
        while (window < size && window < LzEncoder::kMaxDistance) window <<= 1;
        mask_ = window - 1;
        // A small input gets a small head table: clearing it is most of the work.
        bits_ = 8;
        while (bits_ < kMaxHashBits && (std::size_t{1} << bits_) < size) ++bits_;
        head_.assign(std::size_t{1} << bits_, kNone);
        prev_.assign(window, kNone);
    }

    // Adds position p to the chains (p + 4 <= size).
    void Insert(std::size_t p) {
        std::uint32_t h = Hash4(in_ + p, bits_);
        prev_[p & mask_] = head_[h];
        head_[h] = static_cast<std::uint32_t>(p);
    }

    // Longest match at p among earlier positions; length 0 when none reaches 4.
    std::size_t Find(std::size_t p, std::size_t& distance) const {
        std::size_t best = 0;
        if (p + LzEncoder::kMinMatch > size_) return 0;
        std::size_t maxLen = size_ - p;
        if (maxLen > LzEncoder::kMaxMatch) maxLen = LzEncoder::kMaxMatch;
        std::uint32_t cand = head_[Hash4(in_ + p, bits_)];
        for (int n = 0; n < depth_ && cand != kNone; ++n) {
            std::size_t c = cand;
            if (c >= p || p - c > LzEncoder::kMaxDistance || p - c > mask_) break;
            // A candidate can only win if it also matches at index best; best is below maxLen
            // here, so both reads stay inside the input.
            if (in_[c + best] == in_[p + best]) {
                std::size_t len = 0;
                while (len < maxLen && in_[c + len] == in_[p + len]) ++len;
                if (len > best) {
                    best = len;
                    distance = p - c;
                    if (len == maxLen) break;
                }
            }
            std::uint32_t next = prev_[c & mask_];
            if (next != kNone && next >= c) break;  // the ring slot was reused
            cand = next;
        }
        return best >= LzEncoder::kMinMatch ? best : 0;
    }

private:
    const std::uint8_t* in_;
    std::size_t size_;
    int depth_;
    int bits_;
    std::size_t mask_;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> prev_;
};

}  // namespace

std::uint8_t LzEncoder::ChooseEscape(const std::uint8_t* input, std::size_t size) {
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < size; ++i) ++counts[input[i]];
    int best = 0;
    for (int b = 1; b < 256; ++b) {
        if (counts[b] < counts[best]) best = b;
    }
    return static_cast<std::uint8_t>(best);
}

bool LzEncoder::Encode(const std::uint8_t* input, std::size_t size,
                       std::vector<std::uint8_t>& out, int chainDepth) {
    if (size > 0xFFFFFFFFu) return false;
    std::size_t start = out.size();
    std::uint8_t esc = ChooseEscape(input, size);
    out.resize(start + 9);
    out[start + 8] = esc;
    Emitter em(out, esc);
    MatchFinder mf(input, size, chainDepth);

    std::size_t p = 0;
    std::size_t inserted = 0;  // positions below this are in the chains
    auto insertUpTo = [&](std::size_t end) {
        // The last three positions have no 4 bytes to hash; they are skipped, yet inserted still
        // moves on to end.
        for (; inserted < end && inserted + 4 <= size; ++inserted) mf.Insert(inserted);
        if (inserted < end) inserted = end;
    };
    while (p < size) {
        std::size_t dist = 0;
        std::size_t len = mf.Find(p, dist);
        if (len == 0) {
            em.Literal(input[p]);
            insertUpTo(p + 1);
            ++p;
            continue;
        }
        // Lazy matching: a longer match one byte on wins over this one.
        insertUpTo(p + 1);
        std::size_t dist2 = 0;
        std::size_t len2 = (len < 64 && p + 1 < size) ? mf.Find(p + 1, dist2) : 0;
        // The later match must pay for the extra literal: at least two bytes longer, or one longer
        // if its distance fits one byte while the first needs more. Length 5 at 1000 loses to
        // length 6 at 200.
        if (len2 > len + 1 || (len2 == len + 1 && dist2 < 0x100 && dist >= 0x100)) {
            em.Literal(input[p]);
            ++p;
            len = len2;
            dist = dist2;
        }
        em.Match(len, dist);
        insertUpTo(p + len);
        p += len;
    }
    std::size_t total = out.size() - start;
    // Literals that double the escape can push the total past size; out keeps what was appended
    // when this returns false.
    if (total > 0xFFFFFFFFu) return false;
    PutU32(out, start, static_cast<std::uint32_t>(size));
    PutU32(out, start + 4, static_cast<std::uint32_t>(total));
    return true;
}

}  // namespace arc
