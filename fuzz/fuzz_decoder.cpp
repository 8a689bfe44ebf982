// Any bytes as a compressed stream.
#include <cstdint>
#include <memory>

#include "archive/LzDecoder.h"

using namespace arc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LzStreamHeader h;
    if (LzDecoder::ReadHeader(data, size, h) != ArchiveStatus::Ok) return 0;
    std::uint64_t body = h.streamSize - LzDecoder::kHeaderSize;
    if (h.outputSize > body * LzDecoder::kMaxExpansion) return 0;
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[h.outputSize + 1]);
    LzDecoder::Decode(data, size, out.get(), h.outputSize);
    // The same body against a smaller and a larger buffer must stop cleanly too.
    if (h.outputSize > 0) LzDecoder::Decode(data, size, out.get(), h.outputSize - 1);
    LzDecoder::DecodeBody(data + LzDecoder::kHeaderSize, body, h.escape, out.get(), h.outputSize + 1);
    return 0;
}
