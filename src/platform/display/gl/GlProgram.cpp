/*
 * Compiles two shaders, links them into a program and caches its uniform locations. A failure at
 * either stage deletes the GL objects made so far and throws with the driver's log, so a
 * constructed object always holds a linked program.
 */
#include "platform/display/gl/GlProgram.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace display::gl {

namespace {
// The getters are parameters because shaders and programs have separate GL calls of the same
// shape. The buffer has at least one zero byte, so an empty log reads as an empty string.
template <typename GetParameter, typename GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(std::size_t(std::max(length, 1)), '\0');
    getLog(object, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compile(GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        throw std::runtime_error("GL shader does not compile: " + log);
    }
    return shader;
}
} // namespace

GlProgram::GlProgram(const std::string& vertexSource, const std::string& fragmentSource)
{
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The destructor does not run when a constructor throws, so the vertex shader must be freed
    // here.
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(program_, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program_);
        throw std::runtime_error("GL program does not link: " + log);
    }
}

GlProgram::~GlProgram()
{
    glDeleteProgram(program_);
}

GLint GlProgram::uniform(std::string_view name)
{
    auto it = uniforms_.find(name);
    if (it != uniforms_.end())
        return it->second;
    std::string key(name);
    GLint location = glGetUniformLocation(program_, key.c_str());
    // A location of -1 is cached too, so an absent uniform is asked for once.
    uniforms_.emplace(std::move(key), location);
    return location;
}

} // namespace display::gl
