// PNG files made byte by byte, for pictures real or forged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of width × height pixels, 0xAARRGGBB each, rows top to bottom.
std::vector<unsigned char> PixelsPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& argb);
// A picture of width × height pixels, all one half-transparent orange.
std::vector<unsigned char> SolidPng(std::uint32_t width, std::uint32_t height);
// A header claiming width × height, then an image stream that ends long before the pixels.
std::vector<unsigned char> ClaimingPng(std::uint32_t width, std::uint32_t height);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
