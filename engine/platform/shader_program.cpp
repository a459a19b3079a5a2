/*
 * Builds an OpenGL program from two shader sources and uploads uniform values to it. The
 * constructor compiles the vertex stage, then the fragment stage, then links; the first step to
 * fail leaves its log in the error text and the program handle at zero. Uniform setters share a
 * cache of locations by name and write to whichever program is bound, so use() has to come before
 * them.
 */
#include "engine/platform/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// Returns a shader the caller must delete, or 0 with `error` filled in. Logs longer than the
// buffer are cut off but stay null-terminated.
GLuint compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
}

} // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error_);
    // Skipped when the vertex stage failed, so that its log isn't overwritten by one from the
    // fragment stage.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource, error_) : 0;
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[2048] = {};
            glGetProgramInfoLog(program_, sizeof log, nullptr, log);
            error_ = std::string("link: ") + log;
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // GL keeps an attached shader alive until its program goes, so a linked program is unaffected
    // and a failed build leaks nothing.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

void ShaderProgram::use() const {
    glUseProgram(program_);
}

GLint ShaderProgram::location(const char* name) {
    auto it = locations_.find(name);
    // A name the program lacks gives -1, which is cached too; the glUniform calls silently ignore
    // that location.
    if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

void ShaderProgram::set(const char* name, float value) {
    glUniform1f(location(name), value);
}
void ShaderProgram::set(const char* name, int value) {
    glUniform1i(location(name), value);
}
void ShaderProgram::set(const char* name, const Vec3& value) {
    glUniform3fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const Vec4& value) {
    glUniform4fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat3& value) {
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace engine
