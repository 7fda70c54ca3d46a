#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <unordered_map>

// One linked GL program with its uniform locations looked up once. Attribute locations
// are fixed by the shaders (layout(location = ...)): 0 position, 1 texture
// coordinates, 2 colour, so every program can draw from the same vertex arrays.
// Throws std::runtime_error with the compiler's log when a shader does not build.
//
// Needs a current GL context for its whole life.

namespace display::gl {

class GlProgram {
public:
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program_; }
    // -1 when the program has no such uniform.
    GLint uniform(std::string_view name);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};

} // namespace display::gl
