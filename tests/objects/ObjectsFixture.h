// A pool of falling objects driven directly, with the match state set by hand and every
// sound and draw call recorded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/MatchState.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "Recorder.h"

// Loads a one-pixel stand-in for every image of the game, so draw calls carry their names.
void LoadTinyImages();

// The first seed from 1 up whose draws satisfy match (which draws through plat::Rand);
// the generator is left seeded with it, ready to replay those draws.
std::uint32_t SeedWhere(const std::function<bool()>& match);

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override;

    // One object of the kind, spawned by the pool itself with the I key (any object of
    // another kind that the roll brings is freed again). It is at y -600 with the pacing
    // value as its speed.
    Obj_wood_C* SpawnLog();
    Obj_mis_C* SpawnMissile();
    Obj_zob_C* SpawnZorble();

    // Puts a spawned object where its next Update's fall (at 60 frames a second) brings it
    // to y exactly, falling at speed 10.
    template <class T>
    static void PlaceFor(T* obj, double yAtTest) {
        obj->speed = 10;
        obj->y = yAtTest - 10;
    }

    // Player one cutting (rapid), or nobody.
    static void P1Cuts() { P1State = Stance::Rapid; }
    static void NobodyCuts() {
        P1State = Stance::Ready;
        P2State = Stance::Ready;
        P1BladeOut = 0;
        P2BladeOut = 0;
    }

    int LiveCount() const;

    ObjectMgr_C pool;
    Recorder rec;

private:
    template <class T>
    T* SpawnKind(T* const (&slots)[kSlotsPerKind]);
};
