/*
 * Turns a Message into bytes and back. EncodeMessage switches on the type and writes the matching
 * part through Writer; DecodeMessage reads the same fields in the same order through Reader, which
 * refuses to read past the end. The two must change together, since no field carries a name or
 * tag. Limits hold on both sides: the encoder cuts what is too long, the decoder refuses it.
 */
#include "online/Messages.h"

#include <algorithm>

namespace online {

namespace {

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

private:
    std::vector<std::uint8_t>& out_;
};

// at_ never passes size_, so size_ - at_ cannot wrap, and a failed read leaves at_ where it was.
// The bytes are borrowed and must outlive the Reader.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    bool U8(std::uint8_t& v) {
        if (size_ - at_ < 1) return false;
        v = bytes_[at_++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (size_ - at_ < 2) return false;
        v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (size_ - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[at_ + i]} << (8 * i);
        at_ += 4;
        return true;
    }
    bool Bytes(std::size_t n, const std::uint8_t*& p) {
        if (size_ - at_ < n) return false;
        p = bytes_ + at_;
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool ReadHello(Reader& r, HelloMessage& h) {
    if (!r.U16(h.protocol)) return false;
    // Succeeds with the rest unread; the other fields keep whatever the caller's message held.
    if (h.protocol != kProtocolVersion) return true;
    std::uint8_t side = 0, length = 0;
    const std::uint8_t* text = nullptr;
    if (!r.U8(side) || side > 1 || !r.U8(length) || length > kMostVersionLength || !r.Bytes(length, text) ||
        !r.U32(h.dataChecksum))
        return false;
    h.side = static_cast<Side>(side);
    h.gameVersion.assign(reinterpret_cast<const char*>(text), length);
    // Cleared because the message may have been decoded into before, as Peer does with its own,
    // and side Two's hello carries neither.
    h.seed = 0;
    h.delay = 0;
    if (h.side == Side::One) return r.U32(h.seed) && r.U8(h.delay) && h.delay <= kMostDelay;
    return true;
}

bool ReadInputs(Reader& r, InputsMessage& m) {
    std::uint8_t count = 0;
    const std::uint8_t* run = nullptr;
    // Passes count from 1, so a first of 0 is refused. The sum is taken in 64 bits to catch a run
    // past the last pass number: first 4294967295 is accepted with count 1, but with count 2 it
    // would end at 4294967296 and is refused.
    if (!r.U32(m.ack) || !r.U32(m.first) || !r.U8(count) || count > kMostInputsPerMessage || m.first == 0 ||
        std::uint64_t{m.first} + count - 1 > 0xffffffffu || !r.Bytes(count, run))
        return false;
    m.count = count;
    for (int i = 0; i < count; ++i) m.inputs[i] = run[i];
    return true;
}

}  // namespace

void EncodeMessage(const Message& m, std::vector<std::uint8_t>& out) {
    Writer w(out);
    w.U8(static_cast<std::uint8_t>(m.type));
    switch (m.type) {
        case MessageType::Hello: {
            const HelloMessage& h = m.hello;
            w.U16(h.protocol);
            w.U8(static_cast<std::uint8_t>(h.side));
            // The length goes into one byte and the reader refuses more than kMostVersionLength,
            // so longer text is cut here.
            const std::size_t length = std::min(h.gameVersion.size(), kMostVersionLength);
            w.U8(static_cast<std::uint8_t>(length));
            for (std::size_t i = 0; i < length; ++i) w.U8(static_cast<std::uint8_t>(h.gameVersion[i]));
            w.U32(h.dataChecksum);
            if (h.side == Side::One) {
                w.U32(h.seed);
                w.U8(h.delay);
            }
            break;
        }
        case MessageType::Inputs: {
            // A count of -3 is written as 0 and one of 70 as 64, so the loop below stays inside
            // the array.
            const int count = std::min(std::max(m.inputs.count, 0), kMostInputsPerMessage);
            w.U32(m.inputs.ack);
            w.U32(m.inputs.first);
            w.U8(static_cast<std::uint8_t>(count));
            for (int i = 0; i < count; ++i) w.U8(m.inputs.inputs[i]);
            break;
        }
        case MessageType::Checksum:
            w.U32(m.checksum.pass);
            w.U32(m.checksum.sum);
            break;
        case MessageType::Ping:
        case MessageType::Pong:
            w.U32(m.ping.timeMs);
            w.U32(m.ping.pass);
            break;
        case MessageType::Bye:
            w.U8(static_cast<std::uint8_t>(m.bye.reason));
            w.U32(m.bye.pass);
            break;
    }
}

// The type is set only on success, but the parts may already be overwritten when this returns
// false, so m's contents count only after true.
bool DecodeMessage(const std::uint8_t* bytes, std::size_t size, Message& m) {
    Reader r(bytes, size);
    std::uint8_t type = 0;
    if (!r.U8(type)) return false;
    bool read = false;
    switch (static_cast<MessageType>(type)) {
        case MessageType::Hello:
            read = ReadHello(r, m.hello);
            // Another protocol's hello is known by its number; its tail is its own.
            if (read && m.hello.protocol != kProtocolVersion) {
                m.type = MessageType::Hello;
                return true;
            }
            break;
        case MessageType::Inputs:
            read = ReadInputs(r, m.inputs);
            break;
        case MessageType::Checksum:
            read = r.U32(m.checksum.pass) && r.U32(m.checksum.sum);
            break;
        case MessageType::Ping:
        case MessageType::Pong:
            read = r.U32(m.ping.timeMs) && r.U32(m.ping.pass);
            break;
        case MessageType::Bye: {
            std::uint8_t reason = 0;
            read = r.U8(reason) && reason <= static_cast<std::uint8_t>(ByeReason::VersionsDiffer) &&
                   r.U32(m.bye.pass);
            m.bye.reason = static_cast<ByeReason>(reason);
            break;
        }
        default:
            return false;
    }
    // Leftover bytes refuse the message too: a checksum takes 9 bytes with its type, so one of 10
    // fails here although every field was read.
    if (!read || !r.AtEnd()) return false;
    m.type = static_cast<MessageType>(type);
    return true;
}

}  // namespace online
