/*
 * Send copies a message straight into the other end's inbox, so joined ends must both stay alive
 * while either one sends.
 */
#include "MemoryLink.h"

void MemoryLink::Join(MemoryLink& a, MemoryLink& b) {
    a.other_ = &b;
    b.other_ = &a;
}

bool MemoryLink::Send(const std::uint8_t* bytes, std::size_t size) {
    if (!other_) return false;
    other_->inbox_.emplace_back(bytes, bytes + size);
    bytesSent += size;
    ++messagesSent;
    return true;
}

bool MemoryLink::Receive(std::vector<std::uint8_t>& message) {
    // The stall's end is excluded, so equal bounds, as by default, hold nothing back.
    if (inbox_.empty() || (clock_ >= stallFromMs && clock_ < stallUntilMs)) return false;
    message = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}
