#pragma once

#include "engine/core/math.h"
#include "engine/platform/gl_api.h"

#include <string>
#include <unordered_map>

namespace engine {

// A linked vertex + fragment program. Needs a current GL context for its whole life.
class ShaderProgram {
public:
    // Compiles and links; on failure `valid()` is false and `error()` holds the driver's log.
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& error() const { return error_; }

    void use() const;
    // Setters for the bound program; unknown names are ignored (the driver drops unused uniforms).
    void set(const char* name, float value);
    void set(const char* name, int value);
    void set(const char* name, const Vec3& value);
    void set(const char* name, const Vec4& value);
    void set(const char* name, const glm::mat4& value);
    void set(const char* name, const glm::mat3& value);

private:
    GLint location(const char* name);

    GLuint program_ = 0;
    std::string error_;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace engine
