#include "archive/LzDecoder.h"

#include <cstring>

namespace arc {

namespace {

constexpr std::size_t kShortRun = 16;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the escape scan counts bytes from the low end");

std::uint32_t LoadU32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Index of the first escape byte in in[0, avail), or avail. Short runs are the common case
// between matches: eight bytes at a time with a zero-byte test, then memchr for long runs.
inline std::size_t FindEscape(const std::uint8_t* in, std::size_t avail, std::uint64_t escapes) {
    std::size_t run = 0;
    while (run + 8 <= avail && run < 32) {
        std::uint64_t w;
        std::memcpy(&w, in + run, 8);
        w ^= escapes;  // escape bytes become zero
        std::uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
        if (zero) return run + (static_cast<std::size_t>(__builtin_ctzll(zero)) >> 3);
        run += 8;
    }
    if (run + 8 <= avail) {
        const void* hit = std::memchr(in + run, static_cast<int>(escapes & 0xFF), avail - run);
        return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - in) : avail;
    }
    std::uint8_t e = static_cast<std::uint8_t>(escapes);
    while (run < avail && in[run] != e) ++run;
    return run;
}

// Copies `length` bytes from `distance` back; the source may overlap the destination,
// in which case the copied block doubles until the length is reached.
inline void CopyMatch(std::uint8_t* dst, std::size_t distance, std::size_t length) {
    const std::uint8_t* src = dst - distance;
    if (distance >= length) {
        std::memcpy(dst, src, length);
        return;
    }
    if (distance == 1) {
        std::memset(dst, *src, length);
        return;
    }
    std::size_t block = distance;
    std::size_t done = 0;
    while (done + block <= length) {
        std::memcpy(dst + done, src, block);  // src..src+block never overlaps dst+done
        done += block;
        block = done + distance;  // everything from src to the write point repeats
    }
    std::memcpy(dst + done, src, length - done);
}

}  // namespace

ArchiveStatus LzDecoder::ReadHeader(const std::uint8_t* stream, std::size_t available,
                                    LzStreamHeader& header) {
    if (available < kHeaderSize) return ArchiveStatus::Corrupt;
    header.outputSize = LoadU32(stream);
    header.streamSize = LoadU32(stream + 4);
    header.escape = stream[8];
    if (header.streamSize < kHeaderSize || header.streamSize > available) {
        return ArchiveStatus::Corrupt;
    }
    return ArchiveStatus::Ok;
}

ArchiveStatus LzDecoder::Decode(const std::uint8_t* stream, std::size_t available,
                                std::uint8_t* out, std::size_t outSize) {
    LzStreamHeader h;
    ArchiveStatus s = ReadHeader(stream, available, h);
    if (s != ArchiveStatus::Ok) return s;
    if (h.outputSize != outSize) return ArchiveStatus::Corrupt;
    return DecodeBody(stream + kHeaderSize, h.streamSize - kHeaderSize, h.escape, out, outSize);
}

ArchiveStatus LzDecoder::DecodeBody(const std::uint8_t* body, std::size_t bodySize,
                                    std::uint8_t escape, std::uint8_t* out, std::size_t outSize) {
    const std::uint8_t* in = body;
    const std::uint8_t* const inEnd = body + bodySize;
    std::size_t pos = 0;
    std::size_t lastV = 0;
    const std::uint64_t escapes = 0x0101010101010101ull * escape;
    while (in < inEnd) {
        // A run of literals up to the next escape byte, checked as one piece. Short runs are
        // the common case between matches: look a few bytes ahead before calling memchr.
        std::size_t avail = static_cast<std::size_t>(inEnd - in);
        std::size_t run = FindEscape(in, avail, escapes);
        if (run > outSize - pos) return ArchiveStatus::Corrupt;
        if (run <= kShortRun && avail >= kShortRun && outSize - pos >= kShortRun) {
            std::memcpy(out + pos, in, kShortRun);  // whole block; the excess is overwritten later
        } else {
            std::memcpy(out + pos, in, run);
        }
        pos += run;
        in += run;
        if (in == inEnd) break;

        // An escape byte: an escaped literal or a match.
        if (inEnd - in < 2) return ArchiveStatus::Corrupt;
        std::uint8_t a = in[1];
        in += 2;
        if (a == escape) {
            if (pos == outSize) return ArchiveStatus::Corrupt;
            out[pos++] = escape;
            continue;
        }
        std::size_t code = a > escape ? a - 1u : a;
        std::size_t lengthBits = code >> 3;
        if (code & 4) {
            if (in == inEnd) return ArchiveStatus::Corrupt;
            lengthBits |= static_cast<std::size_t>(*in++) << 5;
        }
        std::size_t length = lengthBits + 4;
        std::size_t v;
        switch (code & 3) {
            case 0:
                if (in == inEnd) return ArchiveStatus::Corrupt;
                v = in[0];
                in += 1;
                break;
            case 1:
                if (inEnd - in < 2) return ArchiveStatus::Corrupt;
                v = in[0] | (in[1] << 8);
                in += 2;
                break;
            case 2:
                if (inEnd - in < 3) return ArchiveStatus::Corrupt;
                v = in[0] | (in[1] << 8) | (static_cast<std::size_t>(in[2]) << 16);
                in += 3;
                break;
            default:
                v = lastV;
                break;
        }
        lastV = v;
        std::size_t distance = v + 1;
        if (distance > pos || length > outSize - pos) return ArchiveStatus::Corrupt;
        std::uint8_t* dst = out + pos;
        if (distance >= kShortRun && outSize - pos - length >= kShortRun) {
            // Far enough back for 16-byte steps never to read what they write; the room after
            // the match takes the overshoot of the last step.
            const std::uint8_t* src = dst - distance;
            for (std::size_t i = 0; i < length; i += kShortRun) std::memcpy(dst + i, src + i, kShortRun);
        } else if (distance >= 8 && outSize - pos - length >= 8) {
            const std::uint8_t* src = dst - distance;
            for (std::size_t i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
        } else {
            CopyMatch(dst, distance, length);
        }
        pos += length;
    }
    return pos == outSize ? ArchiveStatus::Ok : ArchiveStatus::Corrupt;
}

}  // namespace arc
