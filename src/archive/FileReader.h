// An open file of the file layer: an entry of an archive or a loose file on disk.
#pragma once
#include <cstdint>

namespace arc {

class FileReader {
public:
    virtual ~FileReader() = default;
    // Copies up to `count` bytes from the position and advances it; 0 at the end.
    virtual std::uint64_t Read(void* buffer, std::uint64_t count) = 0;
    // origin 0 = start, 1 = current position, 2 = end; the result is clamped to 0 .. size.
    void Seek(std::int64_t offset, int origin);
    std::uint64_t Tell() const { return position_; }
    bool AtEnd() const { return atEnd_; }
    std::uint64_t Size() const { return size_; }

protected:
    // Clamps a read at the position to the bytes left; sets the end flag when none are.
    std::uint64_t Clamp(std::uint64_t count);

    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    bool atEnd_ = false;
};

}  // namespace arc
