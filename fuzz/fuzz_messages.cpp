// Any bytes as one message between the two sides of an online match: read or refused, never
// read past its end; a message read in this protocol writes back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "online/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);  // exactly sized: a read past it is caught
    online::Message m;
    if (!online::DecodeMessage(bytes.data(), bytes.size(), m)) return 0;
    if (m.type == online::MessageType::Hello && m.hello.protocol != online::kProtocolVersion) return 0;
    if (m.type == online::MessageType::Inputs && m.inputs.count > online::kMostInputsPerMessage) std::abort();
    std::vector<std::uint8_t> again;
    online::EncodeMessage(m, again);
    if (again != bytes) std::abort();
    return 0;
}
