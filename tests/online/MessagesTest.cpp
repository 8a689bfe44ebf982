// The peers' messages read back as written, and no cut-short copy of one reads at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "online/Messages.h"

namespace {

using namespace online;

// One message of each type, with a second hello for the other side, filled with values whose bytes
// mostly differ so that a misplaced or reordered field shows up.
std::vector<Message> Samples() {
    std::vector<Message> all(7);
    all[0].type = MessageType::Hello;
    all[0].hello = HelloMessage{kProtocolVersion, Side::One, "1.4.0+local", 0xdeadbeef, 0x12345678, 3};
    all[1].type = MessageType::Hello;
    all[1].hello = HelloMessage{kProtocolVersion, Side::Two, "", 7, 0, 0};
    all[2].type = MessageType::Inputs;
    all[2].inputs.ack = 0x01020304;
    // From here to 0xffffffff there are exactly 64 passes, so a run of 64 inputs ends on the last
    // number without wrapping to 0.
    all[2].inputs.first = 0xffffffc0;  // the very last passes there are
    all[2].inputs.count = kMostInputsPerMessage;
    for (int i = 0; i < kMostInputsPerMessage; ++i) all[2].inputs.inputs[i] = static_cast<Input>(i * 37);
    all[3].type = MessageType::Checksum;
    all[3].checksum = ChecksumMessage{600, 0xcafef00d};
    all[4].type = MessageType::Ping;
    all[4].ping = PingMessage{0xfffffff0, 42};
    all[5].type = MessageType::Pong;
    all[5].ping = PingMessage{17, 0};
    all[6].type = MessageType::Bye;
    all[6].bye = ByeMessage{ByeReason::Desync, 360};
    return all;
}

// Encoding the decoded message again and comparing the bytes checks each encoded field without
// needing an equality operator on Message.
TEST(Messages, ReadBackAsWrittenAndNeverCutShort) {
    for (const Message& sample : Samples()) {
        std::vector<std::uint8_t> bytes, again;
        EncodeMessage(sample, bytes);
        Message read;
        ASSERT_TRUE(DecodeMessage(bytes.data(), bytes.size(), read)) << int(sample.type);
        EXPECT_EQ(read.type, sample.type);
        EncodeMessage(read, again);
        EXPECT_EQ(again, bytes) << int(sample.type);
        // Each shorter length, from nothing at all to one byte missing, must fail, and so must one
        // byte extra: a message's length has to match its content exactly.
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(DecodeMessage(bytes.data(), size, read)) << int(sample.type) << " cut to " << size;
        bytes.push_back(0);
        EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), read)) << int(sample.type) << " with a byte more";
    }
}

TEST(Messages, AnotherProtocolsHelloIsKnownByItsNumberAlone) {
    // Type 1 is a hello, and 2, 0 is the protocol number, low byte first. The two bytes after it
    // form no complete hello, yet decoding must succeed so that the receiver can learn which
    // protocol the other side speaks.
    const std::uint8_t hello[] = {1, 2, 0, 0xff, 0xff};
    Message read;
    ASSERT_TRUE(DecodeMessage(hello, sizeof hello, read));
    EXPECT_EQ(read.type, MessageType::Hello);
    EXPECT_EQ(read.hello.protocol, 2);
}

}  // namespace
