/*
 * Serves the bytes of one archive entry as a readable file. Open checks that the stored bytes lie
 * inside the archive and sends a compressed entry on to Decode, which leaves the unpacked bytes in
 * decoded_. Read copies from that buffer or, for a plain entry, reads the archive and undoes the
 * scrambling piece by piece. The object keeps a bare pointer to the OpenArchive, which must
 * outlive it.
 */
#include "archive/ArchiveFile.h"

#include <cstring>
#include <new>

#include "archive/Bytes.h"
#include "archive/FileIo.h"
#include "archive/LzDecoder.h"
#include "archive/OpenArchive.h"

namespace arc {

ArchiveStatus ArchiveFile::Open(const OpenArchive& archive, const ArchiveEntry& entry) {
    archive_ = &archive;
    entry_ = entry;
    size_ = entry.size;
    if (entry.IsDirectory()) return ArchiveStatus::NotFound;
    if (!AddNoWrap(archive.Header().dataStart, entry.dataOffset, start_)) {
        return ArchiveStatus::Corrupt;
    }
    std::uint64_t stored = entry.compressed ? entry.compressedSize : entry.size;
    if (!InRange(start_, stored, archive.FileSize())) return ArchiveStatus::Corrupt;
    // ArchiveFileSystem hands sizes and positions out as signed 64-bit values.
    if (size_ > static_cast<std::uint64_t>(INT64_MAX)) return ArchiveStatus::Corrupt;
    fd_ = archive.Fd();
    if (fd_ < 0) return ArchiveStatus::IoError;
    return entry.compressed ? Decode() : ArchiveStatus::Ok;
}

ArchiveStatus ArchiveFile::Decode() {
    const ArchiveHeader& h = archive_->Header();
    std::uint64_t stored = entry_.compressedSize;
    if (stored < LzDecoder::kHeaderSize) return ArchiveStatus::Corrupt;
    std::unique_ptr<std::uint8_t[]> packed(new (std::nothrow) std::uint8_t[stored]);
    if (!packed) return ArchiveStatus::NoMemory;
    if (!ReadAt(fd_, packed.get(), stored, start_)) return ArchiveStatus::Corrupt;
    archive_->Key().Apply(packed.get(), stored, h.SizeKeyed() ? entry_.size : start_);
    LzStreamHeader sh;
    ArchiveStatus s = LzDecoder::ReadHeader(packed.get(), stored, sh);
    if (s != ArchiveStatus::Ok) return s;
    // A body cannot grow by more than its longest match per three bytes.
    std::uint64_t body = sh.streamSize - LzDecoder::kHeaderSize;
    // Checked before the output buffer is allocated, so a false size in the file table cannot ask
    // for far more memory than the stream could fill.
    if (sh.outputSize != entry_.size || entry_.size > body * LzDecoder::kMaxExpansion) {
        return ArchiveStatus::Corrupt;
    }
    decoded_.reset(new (std::nothrow) std::uint8_t[size_ ? size_ : 1]);
    if (!decoded_) return ArchiveStatus::NoMemory;
    return LzDecoder::Decode(packed.get(), stored, decoded_.get(), size_);
}

std::uint64_t ArchiveFile::Read(void* buffer, std::uint64_t count) {
    count = Clamp(count);
    if (count == 0) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (decoded_) {
        std::memcpy(out, decoded_.get() + position_, count);
    } else {
        count = ReadSomeAt(fd_, out, count, start_ + position_);
        const ArchiveHeader& h = archive_->Header();
        // The key position moves with the read position: in version 6, a 100-byte entry read from
        // position 30 starts at 130, which is key byte 130 % 12 = 10.
        archive_->Key().Apply(out, count, h.SizeKeyed() ? entry_.size + position_ : start_ + position_);
    }
    position_ += count;
    return count;
}

}  // namespace arc
