// What every falling object has: where it is, how fast it falls, whether it is live, whether it
// counts as a target, and the cutting zone it was spawned with; and how it falls.
#pragma once
#include <cstdint>

#include "objects/Rules.h"
#include "base/Cbase_C.h"

class Obj_base_C : public Cbase_C {
public:
    // Into play at (x, y), falling at speed, with the zone every object is spawned with.
    void Launch(double speed, double x, double y);

    double x = 0, y = 0;  // centre
    double speed = 0;     // pixels per sixtieth of a second
    std::uint8_t active = 0;
    std::uint8_t inZone = 0;
    int zoneTop = objrules::kZoneTop, zoneBottom = objrules::kZoneBottom;

protected:
    ~Obj_base_C() = default;

    // Every motion step is scaled by this, so speeds hold whatever the display rate.
    static double FrameFactor();
    // One frame's fall at k frames' worth of time: down at the current speed, then a little
    // faster. Out of sight for good, it leaves the pool after this frame.
    void Fall(double k);
    // Held by the blades: a twentieth of the speed, and no faster for it.
    void Crawl(double k);
    // Whether a blade can reach it.
    bool InCuttingZone() const;
    // Whether it counts as a target for the swordsmen's sound: a window that runs ahead of the
    // zone by its speed, so the swing is heard to connect.
    void MarkTarget();

private:
    void LeaveIfFallenOut();
};
