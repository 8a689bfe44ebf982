/*
 * Moves a falling object, frees its slot once it has dropped past kFallenOut and tests its height
 * against the zone; y grows downwards.
 */
#include "objects/Obj_base_C.h"

#include "base/MatchState.h"

void Obj_base_C::Launch(double fallSpeed, double atX, double atY) {
    speed = fallSpeed;
    x = atX;
    y = atY;
    active = 1;
    zoneTop = objrules::kZoneTop;
    zoneBottom = objrules::kZoneBottom;
}

// At 60 frames per second this is 1, at 30 it is 2.
double Obj_base_C::FrameFactor() { return 60 / FrameRate; }

void Obj_base_C::Fall(double k) {
    y += speed * k;
    speed += 0.1;
    LeaveIfFallenOut();
}

void Obj_base_C::Crawl(double k) {
    y += speed * k / 20;
    LeaveIfFallenOut();
}

// The rest of the frame still runs.
void Obj_base_C::LeaveIfFallenOut() {
    if (y > objrules::kFallenOut) active = 0;
}

bool Obj_base_C::InCuttingZone() const { return zoneTop <= y && y <= zoneBottom; }

void Obj_base_C::MarkTarget() {
    // At speed 10 the window opens 100 above the zone's top and closes 50 above its bottom.
    inZone = zoneTop - 10 * speed <= y && y <= zoneBottom - 5 * speed ? 1 : 0;
}
