// The 12-byte key that scrambles an archive, and the XOR that applies it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace arc {

class ArchiveKey {
public:
    static constexpr std::size_t kSize = 12;

    // Derived from a key string; null or empty means no key string.
    static ArchiveKey FromString(const char* keyString, std::size_t length);
    // The key of an unscrambled archive: readable whatever the key string.
    static ArchiveKey Fallback();

    // XORs a run of bytes whose first byte sits at key position `position`.
    // Scrambling and de-scrambling are the same operation.
    void Apply(std::uint8_t* data, std::size_t count, std::uint64_t position) const;

    const std::uint8_t* Bytes() const { return bytes_; }
    bool operator==(const ArchiveKey& o) const;

private:
    std::uint8_t bytes_[kSize] = {};
    std::uint8_t wide_[48] = {};  // the key four times over, for whole-word XOR
    void FillWide();
};

}  // namespace arc
