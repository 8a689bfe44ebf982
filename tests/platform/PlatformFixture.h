// Helpers for platform tests: the off-screen back end started, tiny PNG fixtures written to a
// temporary folder, and pixels read back from the drawn frame.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8&) const = default;
};

// Starts the off-screen kit once per process; false when it cannot start.
bool StartKit();
// Writes a PNG of width × height pixels (0xAARRGGBB each, rows top to bottom) and returns its path.
std::string WritePng(const std::string& name, int width, int height,
                     const std::vector<std::uint32_t>& argb);
// The pixel at (x, y) of what has been drawn so far.
Rgb8 PixelAt(int x, int y);

// A test on the started kit, skipped when it cannot start, from a black frame with no blend
// and full brightness. A subclass's own SetUp calls this one first and returns when skipped.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
};
