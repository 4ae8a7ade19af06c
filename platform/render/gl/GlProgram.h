#pragma once
// A linked GL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>

namespace sky::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles both stages with the version line of the running GL (330 core or 300 es); throws
    // std::runtime_error with the driver's log on failure.
    // `defines` goes between the version line and both bodies ("#define X\n" lines).
    void Build(const char* name, const char* vertexBody, const char* fragmentBody, const std::string& defines = {});
    GLint Uniform(const char* name) const;  // -1 if the program does not use it
    GLuint id() const { return id_; }

    // "#version 330 core" on desktop GL, "#version 300 es" plus default precisions on GLES.
    static std::string Prelude();

private:
    GLuint id_ = 0;
};

}  // namespace sky::gl
