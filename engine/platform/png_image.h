#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An 8-bit RGBA picture, rows stored top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    // (x, y) with y counted from the top row; the caller keeps inside the picture.
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Writes the picture as PNG. Returns false (the file may be partly written) when it cannot.
bool writePng(const std::string& path, const RgbaImage& image);

// Reads a PNG file into RGBA; nothing when the file is missing or not a PNG.
std::optional<RgbaImage> readPng(const std::string& path);

// Reverses the row order in place: GL reads the bottom row first, files store the top row first.
void flipRows(RgbaImage& image);

} // namespace engine
