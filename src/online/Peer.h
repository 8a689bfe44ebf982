// One side of an online match: the handshake, this side's inputs sent again until the other
// acknowledges them, the other's fed to the rollback, round trips, time sync (the side that runs
// ahead waits a pass now and then), checksums of final passes compared every second, and the
// other side's silence.
#pragma once
#include <cstdint>
#include <string>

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
    // The match is over on this side: tells the other side and stops.
    void Finish();

    State Now() const;
    Ending Why() const;
    std::uint32_t Seed() const;        // side One's seed, once playing
    std::uint32_t DesyncPass() const;  // the first final pass whose checksums differ
    int RoundTripMs() const;           // -1 until measured
    const Session& Rollback() const;
};

}  // namespace online
