#pragma once

#include "engine/platform/gl_api.h"

#include <cstdint>

namespace engine {

// A 2D texture with linear filtering and clamped edges. Needs a current GL context.
class GlTexture {
public:
    enum class Format {
        Rgba,     // 4 bytes per texel
        Coverage, // 1 byte per texel; samples as white with that alpha (font atlases)
    };
    // `texels` rows are uploaded in order: row 0 lands at v = 0.
    GlTexture(int width, int height, Format format, const uint8_t* texels);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    void bind(int unit = 0) const;

private:
    GLuint texture_ = 0;
};

} // namespace engine
