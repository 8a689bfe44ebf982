/*
 * Turns each event into a token byte, followed by a varint or plain bytes where it needs them, in
 * one buffer. Passes and clock readings are coded as differences from the event before, so the
 * bytes mean something only when read in order from the clock Begin was given. At capacity, Put
 * drops the byte and Full() reports it.
 */
#include "replay/StreamWriter.h"

#include "replay/Format.h"

namespace replay {

using namespace format;

void StreamWriter::Begin(std::size_t capacity, std::uint32_t firstClock) {
    bytes_.clear();
    if (bytes_.capacity() < capacity) bytes_.reserve(capacity);
    capacity_ = capacity;
    lastPass_ = 0;
    lastClock_ = firstClock;
    full_ = false;
}

void StreamWriter::Rewind(const Mark& mark) {
    if (mark.size <= bytes_.size()) bytes_.resize(mark.size);
    // The pass and clock go back with the bytes, since the next event's differences count from
    // them.
    lastPass_ = mark.lastPass;
    lastClock_ = mark.lastClock;
    full_ = mark.full;
}

void StreamWriter::Put(std::uint8_t byte) {
    if (bytes_.size() >= capacity_) {
        full_ = true;
        return;
    }
    bytes_.push_back(byte);
}

void StreamWriter::Varint(std::uint32_t value) {
    // Seven bits at a time, lowest first, the top bit saying more follow: 300 goes out as 0xAC,
    // 0x02.
    while (value >= 0x80) {
        Put(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    Put(static_cast<std::uint8_t>(value));
}

// kind: the token's upper four bits.
void StreamWriter::Token(std::uint8_t kind, std::uint32_t pass) {
    const std::uint32_t gap = pass - lastPass_;  // passes only move on
    lastPass_ = pass;
    // A gap below kGapInToken fits beside the kind; kGapInToken itself says that a varint follows
    // with what is left, 0 for a gap of exactly that size.
    if (gap < static_cast<std::uint32_t>(kGapInToken)) {
        Put(static_cast<std::uint8_t>(kind | gap));
        return;
    }
    Put(static_cast<std::uint8_t>(kind | kGapInToken));
    Varint(gap - kGapInToken);
}

void StreamWriter::Key(std::uint32_t pass, int scanCode) {
    int slot = kOtherKeySlot;
    for (int i = 0; i < kOtherKeySlot; ++i)
        if (kKeySlots[i] == scanCode) slot = i;
    Token(static_cast<std::uint8_t>(slot << 4), pass);
    // A key without a slot is told apart by this byte alone.
    if (slot == kOtherKeySlot) Put(static_cast<std::uint8_t>(scanCode));
}

void StreamWriter::Clock(std::uint32_t pass, std::uint32_t ms) {
    Token(static_cast<std::uint8_t>(kEventBit | static_cast<int>(Event::Clock) << 4), pass);
    Varint(ms - lastClock_);  // wraps with the clock
    lastClock_ = ms;
}

void StreamWriter::Any(std::uint32_t pass) {
    Token(static_cast<std::uint8_t>(kEventBit | static_cast<int>(Event::Any) << 4), pass);
}

void StreamWriter::Hold(std::uint32_t pass) {
    Token(static_cast<std::uint8_t>(kEventBit | static_cast<int>(Event::Hold) << 4), pass);
}

void StreamWriter::Check(std::uint32_t pass, std::uint32_t sum) {
    Token(static_cast<std::uint8_t>(kEventBit | static_cast<int>(Event::Check) << 4), pass);
    for (int i = 0; i < 4; ++i) Put(static_cast<std::uint8_t>(sum >> (8 * i)));
}

}  // namespace replay
