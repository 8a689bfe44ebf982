/*
 * Writes a replay as a flat run of little-endian fields with a CRC-32 at the end, and reads it
 * back with checks. EncodeReplay and DecodeReplay must handle the same fields in the same order,
 * so a change to one needs the same change in the other and a new kVersion. Decoding first reads
 * the fields through In, which notes a shortage instead of failing at once, then checks the length
 * and the checksum, then the values, and last walks the input stream with StreamReader. ReplayFits
 * is a separate question, asked of a replay already decoded.
 */
#include "replay/ReplayFile.h"

#include <cstring>

#include "replay/Crc32.h"
#include "replay/Format.h"
#include "replay/StreamReader.h"

namespace replay {

using namespace format;

namespace {

enum Flag : std::uint8_t { kEnglish = 1, kSettingsScreen = 2 };

// The frame rate is measured over 60 passes: an interval never holds more.
constexpr std::uint32_t kMostRatePasses = 60;

// Appends to a vector it does not own, which must outlive it.
class Out {
public:
    explicit Out(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void Raw(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }

private:
    // Low byte first, whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t>& bytes_;
};

// Reads within [bytes, bytes + size); any read past the end only sets short_.
class In {
public:
    In(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
    std::uint64_t U64() { return Le(8); }
    // n bytes in place, or nullptr when fewer are left.
    const std::uint8_t* Take(std::size_t n) {
        // at_ never passes size_, so the subtraction cannot wrap, while at_ + n could for a huge
        // n. A refused read leaves at_ where it was.
        if (n > size_ - at_) return short_ = true, nullptr;
        const std::uint8_t* p = bytes_ + at_;
        at_ += n;
        return p;
    }
    std::size_t Left() const { return size_ - at_; }
    std::size_t At() const { return at_; }
    bool Short() const { return short_; }

private:
    // Gives 0 when too few bytes are left. A later, smaller read may still succeed, so values
    // count only once Short() has been asked; short_ is never cleared.
    std::uint64_t Le(int n) {
        const std::uint8_t* p = Take(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; p && i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        return v;
    }
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool short_ = false;
};

// Plain ASCII only, as ReplayFits puts the version text into its message.
bool Printable(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E) return false;
    return true;
}

// Every event of the stream readable, none after the last pass.
bool StreamHolds(const Replay& r) {
    StreamReader reader(r.stream.data(), r.stream.size(), r.start.clockStart);
    StreamEvent e;
    while (reader.Next(e))
        if (e.pass > r.passes) return false;
    return !reader.Damaged();
}

}  // namespace

std::vector<std::uint8_t> EncodeReplay(const Replay& r) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(128 + r.stream.size());
    Out out(bytes);
    out.Raw(kMagic, sizeof kMagic);
    out.U16(kVersion);
    out.U8(static_cast<std::uint8_t>(r.kind));
    // Cut to the 32 bytes that DecodeReplay accepts, which also lets the length fit in one byte.
    const std::size_t versionBytes = r.gameVersion.size() < kMostVersionBytes ? r.gameVersion.size() : kMostVersionBytes;
    out.U8(static_cast<std::uint8_t>(versionBytes));
    out.Raw(reinterpret_cast<const std::uint8_t*>(r.gameVersion.data()), versionBytes);
    out.U32(r.dataChecksum);
    const Start& s = r.start;
    out.U32(s.seed);
    out.U32(s.fps);
    out.U32(s.clockStart);
    out.U8(static_cast<std::uint8_t>((s.english ? kEnglish : 0) | (s.settingsScreen ? kSettingsScreen : 0)));
    out.U8(s.playMode);
    out.U8(s.difficulty);
    out.U8(s.variant);
    std::uint64_t rateBits;
    // Copies the bits of the double, so the value comes back exactly and not rounded through text.
    std::memcpy(&rateBits, &s.frameRate, sizeof rateBits);
    out.U64(rateBits);
    out.U32(s.ratePasses);
    for (std::int32_t v : s.shared) out.U32(static_cast<std::uint32_t>(v));
    std::uint64_t timeBits;
    std::memcpy(&timeBits, &s.timeLeft, sizeof timeBits);
    out.U64(timeBits);
    // The count goes ahead of the pairs, so it is taken in a pass of its own. It can reach 256,
    // one more than a byte holds.
    std::uint16_t held = 0;
    for (std::uint32_t hold : s.keyHold) held += hold != 0 ? 1 : 0;
    out.U16(held);
    for (int code = 0; code < 256; ++code) {
        // Only nonzero counters are written, five bytes each: two held keys take 12 bytes with the
        // count, where the full table would take 1024.
        if (s.keyHold[code] == 0) continue;
        out.U8(static_cast<std::uint8_t>(code));
        out.U32(s.keyHold[code]);
    }
    out.U8(static_cast<std::uint8_t>(r.end));
    out.U32(r.passes);
    out.U32(r.scoreP1);
    out.U32(r.scoreP2);
    out.U32(r.finalChecksum);
    out.U32(static_cast<std::uint32_t>(r.stream.size()));
    out.Raw(r.stream.data(), r.stream.size());
    // The checksum is worked out before its own four bytes are appended, so it covers everything
    // ahead of them.
    out.U32(Crc32(0, bytes.data(), bytes.size()));
    return bytes;
}

// r is filled as the reading goes on, so after a refusal it may hold a mixture of old and new
// values and must not be used.
bool DecodeReplay(const std::uint8_t* bytes, std::size_t size, Replay& r, std::string& error) {
    auto refuse = [&error](const std::string& why) { return error = why, false; };
    if (size == 0) return refuse("empty");
    if (size > kMostFileBytes) return refuse("over " + std::to_string(kMostFileBytes >> 20) + " MiB");
    In in(bytes, size);
    const std::uint8_t* magic = in.Take(sizeof kMagic);
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return refuse("not a replay");
    const std::uint16_t version = in.U16();
    // Asked before the comparison, or a file cut off here would be reported as format version 0.
    if (in.Short()) return refuse("truncated");
    if (version != kVersion)
        return refuse("a replay of format version " + std::to_string(version) + ", this game reads version " +
                      std::to_string(kVersion));
    const std::uint8_t kind = in.U8();
    const std::uint8_t versionBytes = in.U8();
    if (versionBytes > kMostVersionBytes) return refuse("damaged (game version too long)");
    // May be nullptr in a cut-off file; it is not looked at until Short() has been asked further
    // down.
    const std::uint8_t* versionText = in.Take(versionBytes);
    r.dataChecksum = in.U32();
    Start& s = r.start;
    s.seed = in.U32();
    s.fps = in.U32();
    s.clockStart = in.U32();
    const std::uint8_t flags = in.U8();
    s.english = (flags & kEnglish) != 0;
    s.settingsScreen = (flags & kSettingsScreen) != 0;
    s.playMode = in.U8();
    s.difficulty = in.U8();
    s.variant = in.U8();
    const std::uint64_t rateBits = in.U64();
    std::memcpy(&s.frameRate, &rateBits, sizeof rateBits);
    s.ratePasses = in.U32();
    for (std::int32_t& v : s.shared) v = static_cast<std::int32_t>(in.U32());
    const std::uint64_t timeBits = in.U64();
    std::memcpy(&s.timeLeft, &timeBits, sizeof timeBits);
    const std::uint16_t held = in.U16();
    // There are only 256 key codes, so a larger count is damage.
    if (held > 256) return refuse("damaged (" + std::to_string(held) + " held keys)");
    // The file names only the held keys, so counters left in r from earlier use have to be
    // cleared.
    s.keyHold.fill(0);
    for (int i = 0; i < held && !in.Short(); ++i) {
        const std::uint8_t code = in.U8();
        // A one-byte code cannot go outside the 256 counters.
        s.keyHold[code] = in.U32();
    }
    const std::uint8_t end = in.U8();
    r.passes = in.U32();
    r.scoreP1 = in.U32();
    r.scoreP2 = in.U32();
    r.finalChecksum = in.U32();
    const std::uint32_t streamBytes = in.U32();
    if (in.Short()) return refuse("truncated");
    // The 4 is the checksum that must follow the stream. With 103 bytes left, a stream of 100 is
    // "truncated", while a length over 16 MiB is called damaged however much is left.
    if (streamBytes > kMostStreamBytes || static_cast<std::size_t>(streamBytes) + 4 > in.Left())
        return refuse(static_cast<std::size_t>(streamBytes) + 4 > in.Left() && streamBytes <= kMostStreamBytes
                          ? "truncated"
                          : "damaged (a stream of " + std::to_string(streamBytes) + " bytes)");
    const std::uint8_t* stream = in.Take(streamBytes);
    // Marks the end of what the checksum covers, so it is taken before the checksum is read.
    const std::size_t sealed = in.At();
    const std::uint32_t crc = in.U32();
    if (in.Left() != 0) return refuse("damaged (bytes after its end)");
    // Comes before the checks of single values, so accidental damage is reported as such. A
    // matching checksum does not prove the values are in range, so those checks are still needed.
    if (crc != Crc32(0, bytes, sealed)) return refuse("damaged (its checksum does not match)");
    // The raw bytes of kind and end are compared first and turned into their enums only after they
    // are known to be valid.
    if (kind != static_cast<std::uint8_t>(Kind::Run) && kind != static_cast<std::uint8_t>(Kind::Match))
        return refuse("damaged (unknown kind " + std::to_string(kind) + ")");
    if (!Printable(versionText, versionBytes)) return refuse("damaged (game version)");
    if (end > static_cast<std::uint8_t>(RunEnd::Passes)) return refuse("damaged (unknown end)");
    if (r.passes > kMostPasses) return refuse("damaged (" + std::to_string(r.passes) + " passes)");
    if (s.fps == 0 || s.fps > 0x7FFFFFFF) return refuse("damaged (display rate " + std::to_string(s.fps) + ")");
    // These fields have a meaning only for a match, so a run is not refused over them.
    if (kind == static_cast<std::uint8_t>(Kind::Match) &&
        ((s.playMode != 0 && s.playMode != 2) || (s.difficulty != 1 && s.difficulty != 2) || s.variant > 1 ||
         s.ratePasses > kMostRatePasses))
        return refuse("damaged (the match's start)");
    r.kind = static_cast<Kind>(kind);
    r.end = static_cast<RunEnd>(end);
    r.gameVersion.assign(reinterpret_cast<const char*>(versionText), versionBytes);
    r.stream.assign(stream, stream + streamBytes);
    // Last, because it needs the stream, the pass count and the starting clock already in r.
    if (!StreamHolds(r)) return refuse("damaged (its inputs)");
    return true;
}

// Both must be equal, with no notion of a compatible version; the version is compared first, so
// its reason wins when both differ.
bool ReplayFits(const Replay& r, const std::string& gameVersion, std::uint32_t dataChecksum, std::string& error) {
    if (r.gameVersion != gameVersion)
        return error = "made by version " + r.gameVersion + " of the game, this is " + gameVersion, false;
    if (r.dataChecksum != dataChecksum) return error = "made with other game data (data.dat differs)", false;
    return true;
}

}  // namespace replay
