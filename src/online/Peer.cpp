/*
 * Runs one side of a two-player match over a Transport, driven by one call of Frame per game
 * frame. Frame polls the link, handles what came in and, once playing, advances the rollback
 * session and sends inputs, checksums and pings. The state moves from Connecting through
 * Handshaking and Playing to Over, and can reach Over from each of them. The handlers take the
 * time from nowMs_, which Frame sets before it reads. Sent messages may be lost, so hellos and
 * inputs are repeated and checksums go out in copies.
 */
#include "online/Peer.h"

#include <algorithm>

namespace online {

namespace {

constexpr std::uint32_t kHelloEveryMs = 200;
constexpr std::uint32_t kPingEveryMs = 500;
// The other side's rate of play is measured over this long.
constexpr std::uint32_t kRateOverMs = 500;
// Both sides must use the same value: HandleChecksum refuses a pass that is not a multiple of it.
constexpr std::uint32_t kChecksumEvery = 60;
constexpr int kChecksumCopies = 3;             // a lost checksum should not hide a desync
constexpr int kByeCopies = 3;                  // nor a lost goodbye keep the other waiting
constexpr int kMostReadsPerFrame = 512;
constexpr std::uint32_t kMostRoundTripMs = 10000;
// The other side's reported pass is believed this far past ours at most.
constexpr std::uint32_t kMostReportedLead = 64;

SessionConfig SessionFor(const PeerConfig& config) {
    return SessionConfig{config.side, std::clamp(config.delay, 0, kMostDelay), kMostPrediction};
}

}  // namespace

Peer::Peer(RollbackGame& game, Transport& link, PeerConfig config)
    : game_(game), link_(link), config_(std::move(config)) {
    config_.delay = std::clamp(config_.delay, 0, kMostDelay);
    // EncodeMessage cuts the version to this length, so the own copy is cut as well; otherwise two
    // equal long versions would differ in HandleHello.
    if (config_.gameVersion.size() > kMostVersionLength) config_.gameVersion.resize(kMostVersionLength);
    // Built before the handshake so that Played and Rollback have a session to ask; side Two
    // replaces it once it knows the delay.
    session_.emplace(game_, SessionFor(config_));
}

void Peer::Frame(std::uint32_t nowMs, Input own) {
    if (state_ == State::Over) {
        // Still polled, so a link that holds messages back lets the last ones go; what still
        // comes is dropped.
        link_.Poll();
        for (int i = 0; i < kMostReadsPerFrame && link_.Receive(in_); ++i) {}
        return;
    }
    nowMs_ = nowMs;
    // The first pass waits for the frame after the handshake, so the game can take the seed.
    const bool wasPlaying = state_ == State::Playing;
    switch (const Transport::Status room = link_.Poll()) {
        case Transport::Status::Opening:
        case Transport::Status::Waiting:
            break;
        case Transport::Status::Paired:
            if (state_ == State::Connecting) {
                state_ = State::Handshaking;
                // Silence is counted from the pairing, so time spent waiting for a partner does
                // not use it up.
                heardMs_ = nowMs_;
                SendHello();
            }
            break;
        case Transport::Status::Left:
        case Transport::Status::Lost:
            // The other's goodbye may be waiting behind the news; once it finished, this side
            // plays on to its own end on the inputs it has.
            if (state_ == State::Playing) Read();
            // Read may have met the goodbye. Finished sets otherGone_ and the frame goes on;
            // another reason has already ended the match, and a second End would overwrite its
            // cause.
            if (otherGone_ || state_ == State::Over) break;
            return End(room == Transport::Status::Left ? Ending::Left : Ending::RelayLost);
        case Transport::Status::Refused:
            return End(Ending::Refused);
    }
    if (state_ == State::Connecting) return;
    Read();
    if (state_ == State::Over) return;
    // A side that has finished no longer needs to be heard; Play watches for the case where its
    // inputs are still missing.
    if (!otherGone_ && nowMs_ - heardMs_ > config_.silenceMs)
        return EndWithBye(Ending::Left, ByeReason::Left, session_->Played());
    if (state_ == State::Handshaking) {
        if (nowMs_ - helloMs_ >= kHelloEveryMs) SendHello();
        return;
    }
    if (wasPlaying) Play(own);
}

void Peer::Read() {
    // The cap bounds the work of one frame, and what is left waits for the next. The state test
    // stops the loop as soon as a message ends the match.
    for (int i = 0; i < kMostReadsPerFrame && state_ != State::Over && link_.Receive(in_); ++i) {
        if (!DecodeMessage(in_.data(), in_.size(), message_)) {
            ++unreadable_;
            continue;
        }
        Handle(message_);
    }
}

void Peer::Handle(const Message& m) {
    heardMs_ = nowMs_;
    switch (m.type) {
        case MessageType::Hello:
            return HandleHello(m.hello);
        case MessageType::Inputs:
            return HandleInputs(m.inputs);
        case MessageType::Checksum:
            return HandleChecksum(m.checksum);
        case MessageType::Ping: {
            HeardPass(m.ping.pass);
            // A flood of pings must not make this side flood the relay, which would cut it off.
            if (pongMs_ != 0 && nowMs_ - pongMs_ < kPingEveryMs / 5) return;
            // 0 means no pong sent yet, so a pong at time 0 is noted as 1. Pongs are thus at least
            // 100 ms apart.
            pongMs_ = nowMs_ == 0 ? 1 : nowMs_;
            Message pong;
            pong.type = MessageType::Pong;
            pong.ping = PingMessage{m.ping.timeMs, session_->Played()};
            return Send(pong);
        }
        case MessageType::Pong: {
            HeardPass(m.ping.pass);
            const std::uint32_t trip = nowMs_ - m.ping.timeMs;
            // A clock value later than the last ping was never sent by this side, and a trip over
            // the limit is too stale to use.
            if (m.ping.timeMs > pingMs_ || trip > kMostRoundTripMs) return;
            const int sample = static_cast<int>(trip);
            // The first sample is taken whole, later ones count a quarter: 100 followed by a
            // sample of 140 gives (300 + 140) / 4 = 110.
            roundTripMs_ = roundTripMs_ < 0 ? sample : (3 * roundTripMs_ + sample) / 4;
            return;
        }
        case MessageType::Bye:
            return HandleBye(m.bye);
    }
}

void Peer::HandleHello(const HelloMessage& hello) {
    if (state_ == State::Playing) {
        // The other has not seen this side's hello yet; once its inputs come, it has.
        if (!heardInputs_ && nowMs_ - helloMs_ >= kHelloEveryMs) SendHello();
        return;
    }
    if (hello.protocol != kProtocolVersion || hello.gameVersion != config_.gameVersion ||
        hello.dataChecksum != config_.dataChecksum)
        return EndWithBye(Ending::VersionsDiffer, ByeReason::VersionsDiffer, 0);
    if (hello.side == config_.side) {
        ++unreadable_;
        return;
    }
    // Side One decides seed and delay. The session gets its delay when built, so it is built anew
    // here, and a reference got earlier from Rollback() no longer holds.
    if (config_.side == Side::Two) {
        config_.seed = hello.seed;
        config_.delay = hello.delay;
        session_.emplace(game_, SessionFor(config_));
    }
    game_.Begin(config_.seed);
    session_->Start();
    state_ = State::Playing;
    // Answers the other side, which may have missed the earlier hello and cannot start without
    // one.
    SendHello();
}

void Peer::HandleInputs(const InputsMessage& inputs) {
    if (state_ != State::Playing) return;
    heardInputs_ = true;
    Session& s = *session_;
    // The acknowledgement only moves forward and never past what this side has: at 40, a late 35
    // changes nothing, and a 900 is cut to OwnThrough.
    theirAck_ = std::max(theirAck_, std::min(inputs.ack, s.OwnThrough()));
    for (int i = 0; i < inputs.count; ++i) {
        if (!s.AddRemoteInput(inputs.first + static_cast<std::uint32_t>(i), inputs.inputs[i])) {
            ++unreadable_;
            return;
        }
    }
    // Its inputs run to its last pass plus the delay.
    const auto delay = static_cast<std::uint32_t>(config_.delay);
    // With first 10, count 5 and delay 3 the last input is for pass 14, so the other side has
    // played about pass 11.
    const std::uint32_t last = inputs.first + static_cast<std::uint32_t>(inputs.count) - 1;
    if (inputs.count > 0 && last > delay) HeardPass(last - delay);
}

void Peer::HandleChecksum(const ChecksumMessage& checksum) {
    if (state_ != State::Playing || checksum.pass == 0 || checksum.pass % kChecksumEvery != 0) {
        ++unreadable_;
        return;
    }
    theirs_[(checksum.pass / kChecksumEvery) % kSumsKept] = Sum{checksum.pass, checksum.sum};
    Compare(checksum.pass);
}

void Peer::HandleBye(const ByeMessage& bye) {
    switch (bye.reason) {
        case ByeReason::Finished:
            // The other's match is over; this side ends its own at the same pass.
            otherGone_ = true;
            return;
        case ByeReason::Left:
            return End(Ending::Left);
        case ByeReason::Desync:
            desyncPass_ = bye.pass;
            return End(Ending::Desync);
        case ByeReason::VersionsDiffer:
            return End(Ending::VersionsDiffer);
    }
}

// Takes a report of the other side's pass and drops one that is too far ahead or older than the
// last. The first report only opens the measuring window; after at least 500 ms the rate is worked
// out and a new window begins: 30 passes in 500 ms give 60 a second.
void Peer::HeardPass(std::uint32_t pass) {
    if (state_ != State::Playing) return;
    if (pass > session_->Played() + kMostReportedLead) return;
    if (otherPassKnown_ && pass < otherPass_) return;
    if (!otherPassKnown_) {
        rateFromPass_ = pass;
        rateFromMs_ = nowMs_;
    } else if (nowMs_ - rateFromMs_ >= kRateOverMs) {
        const std::uint32_t perSecond = (pass - rateFromPass_) * 1000 / (nowMs_ - rateFromMs_);
        otherRate_ = std::clamp<std::uint32_t>(perSecond, 1, 1000);
        rateFromPass_ = pass;
        rateFromMs_ = nowMs_;
    }
    otherPass_ = pass;
    otherPassMs_ = nowMs_;
    otherPassKnown_ = true;
}

// A skipped frame leaves out only the Advance; inputs, checksums and pings still go out, so the
// other side is not starved by the wait.
void Peer::Play(Input own) {
    Session& s = *session_;
    const bool skip = Ahead();
    skippedLast_ = skip;
    if (!skip) {
        const bool played = s.Advance(own) == Session::Step::Played;
        // Moves along while passes are played and stops at the first one that could not be, so the
        // difference from nowMs_ is the length of the present wait.
        if (played || !waiting_) waitingSinceMs_ = nowMs_;
        waiting_ = !played;
    }
    KeepChecksums();
    if (state_ == State::Over) return;
    // The other finished and this side still lacks its inputs: it is not coming back.
    if (otherGone_ && waiting_ && nowMs_ - waitingSinceMs_ > config_.silenceMs)
        return End(Ending::Left);
    SendInputs();
    // KeepChecksums has sent the first copy; the rest follow one per call, starting with this one.
    // A newer sum replaces the old one and its remaining copies.
    if (sumResends_ > 0) {
        --sumResends_;
        Send(sumToSend_);
    }
    if (nowMs_ - pingMs_ >= kPingEveryMs) SendPing();
}

// Says whether to sit out this frame so that the other side can catch up. Example: pass 100
// reported 40 ms ago, a round trip of 40 ms and 50 passes a second put the other at 103; having
// played 106, this side leads by 3.
bool Peer::Ahead() {
    if (!otherPassKnown_) return false;
    // Where the other side stands now: its last report, moved on by the time since and half the
    // round trip it took to come.
    const std::uint32_t trip = roundTripMs_ < 0 ? 0 : static_cast<std::uint32_t>(roundTripMs_);
    const std::uint32_t since = std::min<std::uint32_t>(nowMs_ - otherPassMs_, kMostRoundTripMs) + trip / 2;
    const std::int64_t other = std::int64_t{otherPass_} + std::int64_t{since} * otherRate_ / 1000;
    const std::int64_t lead = std::clamp<std::int64_t>(std::int64_t{session_->Played()} - other, -64, 64);
    // The lead is smoothed in sixteenths of a pass, moving an eighth of the way each call. A
    // steady lead of 3 (48 sixteenths) goes 6, 11, 15, 19 from zero, so the fourth call passes 16,
    // one whole pass, and skips. The skip then takes that pass off again.
    leadSixteenths_ += (static_cast<int>(lead) * 16 - leadSixteenths_) / 8;
    // Waiting one frame now and then, never two in a row, so the wait is not felt.
    if (leadSixteenths_ <= 16 || skippedLast_) return false;
    leadSixteenths_ -= 16;
    return true;
}

// Sums are taken from confirmed passes only, since a pass played on predicted inputs may still be
// rolled back and change.
void Peer::KeepChecksums() {
    const Session& s = *session_;
    while (sumsThrough_ < s.ConfirmedPass() && state_ != State::Over) {
        // The next multiple of 60: from 75 it is 120. If that is not confirmed yet, sumsThrough_
        // moves up to the confirmed pass and a later call finds the same 120.
        const std::uint32_t pass = (sumsThrough_ / kChecksumEvery + 1) * kChecksumEvery;
        if (pass > s.ConfirmedPass()) {
            sumsThrough_ = s.ConfirmedPass();
            break;
        }
        sumsThrough_ = pass;
        std::uint32_t sum = 0;
        if (!s.ChecksumOf(pass, sum)) continue;
        ours_[(pass / kChecksumEvery) % kSumsKept] = Sum{pass, sum};
        sumToSend_.type = MessageType::Checksum;
        sumToSend_.checksum = ChecksumMessage{pass, sum};
        Send(sumToSend_);
        sumResends_ = kChecksumCopies - 1;
        Compare(pass);
    }
}

// Called when either sum comes in, so whichever arrives second does the comparing. Slots are
// reused, so each must hold this very pass before the sums mean anything.
void Peer::Compare(std::uint32_t pass) {
    const Sum& ours = ours_[(pass / kChecksumEvery) % kSumsKept];
    const Sum& theirs = theirs_[(pass / kChecksumEvery) % kSumsKept];
    if (ours.pass != pass || theirs.pass != pass || ours.sum == theirs.sum) return;
    desyncPass_ = pass;
    EndWithBye(Ending::Desync, ByeReason::Desync, pass);
}

void Peer::SendHello() {
    Message m;
    m.type = MessageType::Hello;
    m.hello.side = config_.side;
    m.hello.gameVersion = config_.gameVersion;
    m.hello.dataChecksum = config_.dataChecksum;
    if (config_.side == Side::One) {
        m.hello.seed = config_.seed;
        m.hello.delay = static_cast<std::uint8_t>(config_.delay);
    }
    helloMs_ = nowMs_;
    Send(m);
}

void Peer::SendInputs() {
    const Session& s = *session_;
    Message m;
    m.type = MessageType::Inputs;
    m.inputs.ack = s.OtherThrough();
    const std::uint32_t through = s.OwnThrough();
    const std::uint32_t oldest = through >= kMostInputsPerMessage ? through - kMostInputsPerMessage + 1 : 1;
    // Starts after the last acknowledged input but sends no more than the newest 64: through 100
    // with 30 acknowledged gives 37 to 100, with 95 it gives 96 to 100. With nothing new the count
    // is 0 and the message still carries the ack.
    m.inputs.first = std::max(theirAck_ + 1, oldest);
    if (m.inputs.first <= through)
        m.inputs.count = static_cast<int>(std::min<std::uint32_t>(through - m.inputs.first + 1, kMostInputsPerMessage));
    for (int i = 0; i < m.inputs.count; ++i) m.inputs.inputs[i] = s.OwnInput(m.inputs.first + i);
    Send(m);
}

void Peer::SendPing() {
    Message m;
    m.type = MessageType::Ping;
    m.ping = PingMessage{nowMs_, session_->Played()};
    // The same time as in the message: the pong handler checks the echoed clock against it.
    pingMs_ = nowMs_;
    Send(m);
}

void Peer::Send(const Message& message) {
    EncodeMessage(message, out_);
    link_.Send(out_.data(), out_.size());
}

// For the owner to call when the match is over. Each goodbye follows the latest inputs, because
// the other side may still need them to play to its own end.
void Peer::Finish() {
    if (state_ == State::Over) return;
    for (int i = 0; i < kByeCopies; ++i) {
        if (state_ == State::Playing) SendInputs();
        Message bye;
        bye.type = MessageType::Bye;
        bye.bye = ByeMessage{ByeReason::Finished, session_->Played()};
        Send(bye);
    }
    End(Ending::Finished);
}

// Sends nothing itself; a caller that owes the other side a goodbye sends it first.
void Peer::End(Ending why) {
    state_ = State::Over;
    why_ = why;
}

void Peer::EndWithBye(Ending why, ByeReason reason, std::uint32_t pass) {
    Message bye;
    bye.type = MessageType::Bye;
    bye.bye = ByeMessage{reason, pass};
    Send(bye);
    End(why);
}

Peer::State Peer::Now() const { return state_; }
Peer::Ending Peer::Why() const { return why_; }
std::uint32_t Peer::Seed() const { return config_.seed; }
std::uint32_t Peer::DesyncPass() const { return desyncPass_; }
int Peer::RoundTripMs() const { return roundTripMs_; }
const Session& Peer::Rollback() const { return *session_; }

}  // namespace online
