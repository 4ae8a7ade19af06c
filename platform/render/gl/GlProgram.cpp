#include "platform/render/gl/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace sky::gl {

namespace {
GLuint Compile(GLenum stage, const std::string& source, const char* name) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log.data());
    }
    return s;
}
}  // namespace

// NOPERSPECTIVE marks values that need no perspective division (drawn flat on the screen, where it changes
// nothing): GLSL ES 3.0 has no such qualifier, and its drivers interpolate as they do.
std::string GlProgram::Prelude() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n#define NOPERSPECTIVE noperspective\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
           "#define NOPERSPECTIVE\n";
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, const std::string& defines) {
    const std::string prelude = Prelude() + defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, prelude + vertexBody, name);
    GLuint fs = 0;
    // If the fragment stage throws, nothing else holds the name of the finished vertex shader, so
    // it is deleted here before the error goes on.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, prelude + fragmentBody, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only flags an attached shader for deletion, so both go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        // id_ stays set here, so the destructor still deletes the unlinked program.
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log.data());
    }
}

GLint GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace sky::gl
