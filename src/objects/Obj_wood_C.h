// The log: cut once in the zone, it scores by height and splits into two halves.
#pragma once
#include <cstdint>

#include "objects/Obj_base_C.h"

class Obj_wood_C final : public Obj_base_C {
public:
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override { return 0; }
    // Into play at (x, y), falling at speed, whole and not yet in a zone.
    void Launch(double speed, double x, double y);

private:
    void Cut();  // scores the cut and launches the halves

public:
    int framesSinceCut = 0;
    std::uint8_t cut = 0;
    std::uint8_t settled = 0;  // cut, penalised or counted as missed: the miss rules act once
    double upperX = 0, upperY = 0, upperVx = 0, upperVy = 0;
    double lowerX = 0, lowerY = 0, lowerVx = 0, lowerVy = 0;
    double flashX = 0, flashY = 0;  // where it was cut
    double flashAngle = 0;
    int tier = 0;  // height tier of the cut, 3 nearest the middle of the zone
    std::uint8_t squirrel = 0;
};
