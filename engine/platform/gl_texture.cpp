/*
 * Wraps one GL texture name from upload to deletion, so the object must be destroyed while its
 * context is still current.
 */
#include "engine/platform/gl_texture.h"

namespace engine {

GlTexture::GlTexture(int width, int height, Format format, const uint8_t* texels) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL assumes rows aligned to 4 bytes by default, which would misread one-byte texels at widths
    // such as 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::Coverage) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
        // The stored red channel is read back as alpha, so a coverage of 255 samples as (1, 1, 1,
        // 1) and 0 as (1, 1, 1, 0).
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    // The default minifying filter expects mipmaps, and none are uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::~GlTexture() {
    glDeleteTextures(1, &texture_);
}

void GlTexture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

} // namespace engine
