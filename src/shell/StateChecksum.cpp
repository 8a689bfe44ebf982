#include "shell/StateChecksum.h"

#include <cstring>

#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "replay/Crc32.h"

namespace {

// Field by field, never a struct's bytes (padding is not state).
class Sum {
public:
    Sum& operator<<(std::uint32_t v) {
        std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        crc_ = replay::Crc32(crc_, b, sizeof b);
        return *this;
    }
    Sum& operator<<(int v) { return *this << static_cast<std::uint32_t>(v); }
    Sum& operator<<(std::uint8_t v) { return *this << static_cast<std::uint32_t>(v); }
    Sum& operator<<(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return *this << static_cast<std::uint32_t>(bits) << static_cast<std::uint32_t>(bits >> 32);
    }
    template <typename Named>
    Sum& State(Named s) { return *this << static_cast<int>(s); }
    std::uint32_t Value() const { return crc_; }

private:
    std::uint32_t crc_ = 0;
};

// The idle and rapid cells a swordsman's Draw picks are left out: nothing but drawing reads them.
template <typename Player>
void AddSwordsman(Sum& s, const Player& p) {
    s << p.pressCount << p.swingTimer << p.swingCell << p.rapidTimer << p.idleTimer << p.x << p.y;
}

// A launch leaves what a cut or a burst sets as the last object in the slot had it, unread until
// then: those fields count once set. Whether it is in the zone is taken afresh each pass.
void AddObject(Sum& s, const Obj_base_C& o) { s << o.x << o.y << o.speed; }

}  // namespace

std::uint32_t StateChecksum(int scene, const GameMgr_C* match) {
    Sum s;
    s << scene;
    s.State(PlayMode).State(Difficulty).State(CreatureVariant).State(MatchPhase);
    s.State(P1State).State(P2State);
    s << ComboCount << LivesLeft << ScoreP1 << ScoreP2 << TimeLeft << FrameRate << BlastTimerP1 << BlastTimerP2;
    s << P1SwingFrames << P2SwingFrames << P1BladeOut << P2BladeOut << TargetInZone;
    if (!match) return s.Value();
    const GameMgr_C& m = *match;
    s << m.phaseTimer;
    AddSwordsman(s, *m.player1);
    // The left-hand swordsman is only set up for two players.
    if (PlayMode == Mode::TwoPlayers) AddSwordsman(s, *m.player2);
    const ObjectMgr_C& pool = *m.objects;
    s << pool.frameCount << pool.pacing;
    for (int i = 0; i < kSlotsPerKind; ++i) {
        const Obj_zob_C& z = *pool.zorbles[i];
        if (z.active == 1) {
            AddObject(s, z);
            s << z.beingCut << z.burst << z.cutCount << z.fadeFrames << z.penalised;
            if (z.burst == 1) s << z.textX << z.textY;
            for (const Fragment& f : z.fragments)
                if (f.active == 1) s << f.x << f.y << f.vx << f.vy << f.angle;
        }
        const Obj_mis_C& mis = *pool.missiles[i];
        if (mis.active == 1) {
            AddObject(s, mis);
            s << mis.cut;
        }
        const Obj_wood_C& w = *pool.logs[i];
        if (w.active == 1) {
            AddObject(s, w);
            s << w.cut << w.settled << w.framesSinceCut;
            if (w.cut == 1) {
                s << w.tier << w.squirrel << w.upperX << w.upperY << w.upperVx << w.upperVy << w.lowerX << w.lowerY;
                s << w.lowerVx << w.lowerVy << w.flashX << w.flashY << w.flashAngle;
            }
        }
    }
    return s.Value();
}
