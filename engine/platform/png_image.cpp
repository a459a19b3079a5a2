/*
 * Reads and writes PNG files through the stb libraries, always as four bytes per pixel. The
 * implementation macros place the stb code in this source, so no other source of the program may
 * define them too.
 */
#include "engine/platform/png_image.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {

bool writePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The writer trusts the dimensions, so a short buffer would be read past its end.
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) !=
           0;
}

std::optional<RgbaImage> readPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb expand any PNG to RGBA; channels receives the file's own count and is
    // not needed.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    RgbaImage image{width, height,
                    std::vector<uint8_t>(data, data + static_cast<size_t>(width) * height * 4)};
    stbi_image_free(data);
    return image;
}

void flipRows(RgbaImage& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // Swaps rows from both ends inwards; with three rows, 0 and 2 trade places and the middle one
    // stays.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + top * rowBytes, image.pixels.begin() + (top + 1) * rowBytes,
                         image.pixels.begin() + bottom * rowBytes);
}

} // namespace engine
