/*
 * Derives the 12-byte key and XORs it over data of any length from any key position. FromString
 * repeats the key string over twelve bytes and changes each by a rule of its own place; FillWide
 * then repeats the result to 48 bytes for Apply's wide steps. Applying the key twice from the same
 * position restores the data.
 */
#include "archive/ArchiveKey.h"

#include <cstring>

namespace arc {

namespace {

constexpr std::uint8_t kDefaultFill = 0xAA;

std::uint8_t Rotl(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

std::uint8_t Transform(std::size_t i, std::uint8_t b) {
    switch (i) {
        case 0: return b ^ 0xFF;
        case 1: return Rotl(b, 4);
        case 2: return b ^ 0x8A;
        case 3: return Rotl(b, 1) ^ 0xFF;
        case 4: return Rotl(b, 3) ^ 0x5C;
        case 5: return b ^ 0xDE;
        case 6: return Rotl(b, 7);
        case 7: return b ^ 0x3F;
        case 8: return Rotl(b, 2) ^ 0xEE;
        case 9: return Rotl(b, 5);
        case 10: return b ^ 0xB8;
        default: return Rotl(b ^ 0x93, 6);
    }
}

}  // namespace

ArchiveKey ArchiveKey::FromString(const char* keyString, std::size_t length) {
    ArchiveKey k;
    if (length > kSize) length = kSize;
    for (std::size_t i = 0; i < kSize; ++i) {
        // A short string repeats: for "abc", byte 4 is taken from index 4 % 3 = 1, 'b' (0x62),
        // which Transform turns into 0x13 ^ 0x5C = 0x4F.
        std::uint8_t b = (keyString && length > 0)
                             ? static_cast<std::uint8_t>(keyString[i % length])
                             : kDefaultFill;
        k.bytes_[i] = Transform(i, b);
    }
    k.FillWide();
    return k;
}

ArchiveKey ArchiveKey::Fallback() {
    ArchiveKey k;  // twelve zero bytes
    k.FillWide();
    return k;
}

void ArchiveKey::FillWide() {
    for (std::size_t i = 0; i < sizeof wide_; ++i) wide_[i] = bytes_[i % kSize];
}

bool ArchiveKey::operator==(const ArchiveKey& o) const {
    return std::memcmp(bytes_, o.bytes_, kSize) == 0;
}

void ArchiveKey::Apply(std::uint8_t* data, std::size_t count, std::uint64_t position) const {
    // From position 130 a run of 162 bytes starts at key byte 10 and is done as 2 single bytes,
    // 96, 48, 12 and a tail of 4.
    std::size_t k = static_cast<std::size_t>(position % kSize);
    // Single bytes up to the next whole group.
    while (count > 0 && k != 0) {
        *data++ ^= bytes_[k];
        --count;
        if (++k == kSize) k = 0;
    }
    // Whole 48-byte blocks (four groups) as three 16-byte vectors.
    typedef std::uint8_t Vec __attribute__((vector_size(16)));
    // 48 is the least common multiple of 12 and 16, so three vectors hold whole keys and each
    // block starts at key byte 0 again. The copies through memcpy allow data of any alignment.
    Vec w[3];
    std::memcpy(w, wide_, sizeof w);
    while (count >= 96) {
        Vec d[6];
        std::memcpy(d, data, sizeof d);
        d[0] ^= w[0];
        d[1] ^= w[1];
        d[2] ^= w[2];
        d[3] ^= w[0];
        d[4] ^= w[1];
        d[5] ^= w[2];
        std::memcpy(data, d, sizeof d);
        data += 96;
        count -= 96;
    }
    if (count >= 48) {
        Vec d[3];
        std::memcpy(d, data, sizeof d);
        d[0] ^= w[0];
        d[1] ^= w[1];
        d[2] ^= w[2];
        std::memcpy(data, d, sizeof d);
        data += 48;
        count -= 48;
    }
    // Whole 12-byte groups as 32-bit words.
    std::uint32_t g[3];
    std::memcpy(g, wide_, sizeof g);
    while (count >= 12) {
        std::uint32_t d[3];
        std::memcpy(d, data, sizeof d);
        d[0] ^= g[0];
        d[1] ^= g[1];
        d[2] ^= g[2];
        std::memcpy(data, d, sizeof d);
        data += 12;
        count -= 12;
    }
    // At most 11 bytes are left, and they start at key byte 0.
    for (std::size_t i = 0; i < count; ++i) data[i] ^= bytes_[i];
}

}  // namespace arc
