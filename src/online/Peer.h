// One side of an online match: the handshake, this side's inputs sent again until the other
// acknowledges them, the other's fed to the rollback, round trips, time sync (the side that runs
// ahead waits a pass now and then), checksums of final passes compared every second, and the
// other side's silence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/Messages.h"
#include "online/Rollback.h"
#include "online/Session.h"
#include "online/Transport.h"

namespace online {

struct PeerConfig {
    Side side = Side::One;
    int delay = 2;
    std::uint32_t seed = 1;          // side One's choice; side Two learns it in the handshake
    std::string gameVersion;         // both must match, with the data's checksum
    std::uint32_t dataChecksum = 0;
    std::uint32_t silenceMs = 3000;  // the other side silent this long has left
};

class Peer {
public:
    enum class State { Connecting, Handshaking, Playing, Over };
    enum class Ending {
        None,
        Finished,        // this side called Finish
        Left,            // the other player left or fell silent
        Desync,          // a final pass's checksums differ (DesyncPass())
        VersionsDiffer,  // the other side runs another game version or other data
        Refused,         // the relay refused the room
        RelayLost,       // the connection to the relay is gone
    };

    Peer(RollbackGame& game, Transport& link, PeerConfig config);

    // Once a displayed frame at the real clock's nowMs: reads and answers messages, plays what
    // the rollback and time sync allow (a rollback and at most one new pass) with this frame's
    // own input, sends this side's unacknowledged inputs.
    void Frame(std::uint32_t nowMs, Input own);
    // The match is over on this side: tells the other side and stops. Frames after it only poll
    // the link, so what it still holds back (the last inputs, the goodbye) can go before it closes.
    void Finish();

    State Now() const;
    Ending Why() const;
    std::uint32_t Seed() const;        // side One's seed, once playing
    std::uint32_t DesyncPass() const;  // the first final pass whose checksums differ
    int RoundTripMs() const;           // -1 until measured
    // This side's inputs the other side holds with no gap: once they reach the match's end, the
    // other side can finish it too.
    std::uint32_t OwnInputsHeldThrough() const { return theirAck_; }
    const Session& Rollback() const;

private:
    // What each side keeps of the checksums of the last few passes compared.
    static constexpr int kSumsKept = 8;
    struct Sum {
        std::uint32_t pass = 0;  // 0 for none
        std::uint32_t sum = 0;
    };

    void Read();
    void Handle(const Message& message);
    void HandleHello(const HelloMessage& hello);
    void HandleInputs(const InputsMessage& inputs);
    void HandleChecksum(const ChecksumMessage& checksum);
    void HandleBye(const ByeMessage& bye);
    void HeardPass(std::uint32_t pass);
    void Play(Input own);
    bool Ahead();
    void KeepChecksums();
    void Compare(std::uint32_t pass);
    void SendHello();
    void SendInputs();
    void SendPing();
    void Send(const Message& message);
    void End(Ending why);
    void EndWithBye(Ending why, ByeReason reason, std::uint32_t pass);

    RollbackGame& game_;
    Transport& link_;
    PeerConfig config_;
    std::optional<Session> session_;
    State state_ = State::Connecting;
    Ending why_ = Ending::None;
    std::uint32_t nowMs_ = 0;
    std::uint32_t heardMs_ = 0;      // the other's last message
    std::uint32_t helloMs_ = 0;      // this side's last hello
    std::uint32_t pingMs_ = 0;       // this side's last ping
    std::uint32_t pongMs_ = 0;       // this side's last pong, 0 for none
    std::uint32_t waitingSinceMs_ = 0;
    bool waiting_ = false;
    bool otherGone_ = false;         // the other said it finished
    bool heardInputs_ = false;       // the other is playing: it has seen this side's hello
    std::uint32_t theirAck_ = 0;     // this side's inputs the other holds with no gap
    int roundTripMs_ = -1;
    // Time sync: the other's last reported pass, when it was heard, and this side's lead on it
    // on average (in sixteenths of a pass).
    std::uint32_t otherPass_ = 0;
    std::uint32_t otherPassMs_ = 0;
    bool otherPassKnown_ = false;
    int leadSixteenths_ = 0;
    bool skippedLast_ = false;
    std::uint32_t otherRate_ = 60;   // its passes a second (the usual rate until measured)
    std::uint32_t rateFromPass_ = 0;
    std::uint32_t rateFromMs_ = 0;
    std::uint32_t sumsThrough_ = 0;  // final passes whose checksums were looked at
    Sum ours_[kSumsKept];
    Sum theirs_[kSumsKept];
    Message sumToSend_;
    int sumResends_ = 0;
    std::uint32_t desyncPass_ = 0;
    std::uint64_t unreadable_ = 0;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    Message message_;
};

}  // namespace online
