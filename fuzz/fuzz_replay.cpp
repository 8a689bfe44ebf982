// Any bytes as a replay file: read as given, then again with the file's own checksum made
// right so that the reader's checks behind it are reached. A file read whole must write back to
// the same bytes, and its inputs read to their end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/Crc32.h"
#include "replay/ReplayFile.h"
#include "replay/StreamReader.h"

namespace {

void ReadWhole(const std::vector<std::uint8_t>& bytes) {
    replay::Replay r;
    std::string error;
    if (!replay::DecodeReplay(bytes.data(), bytes.size(), r, error)) {
        if (error.empty()) std::abort();
        return;
    }
    replay::StreamReader events(r.stream.data(), r.stream.size(), r.start.clockStart);
    for (replay::StreamEvent e; events.Next(e);)
        if (e.pass > r.passes) std::abort();
    if (events.Damaged()) std::abort();
    replay::Replay again;
    const std::vector<std::uint8_t> written = replay::EncodeReplay(r);
    if (!replay::DecodeReplay(written.data(), written.size(), again, error) || again.stream != r.stream ||
        again.passes != r.passes || again.start.keyHold != r.start.keyHold)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    ReadWhole(bytes);
    if (size < 4) return 0;
    const std::uint32_t crc = replay::Crc32(0, data, size - 4);
    for (int i = 0; i < 4; ++i) bytes[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    ReadWhole(bytes);
    return 0;
}
