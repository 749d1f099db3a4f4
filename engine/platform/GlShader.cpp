/*
 * Builds a GL program in two steps, compiling each stage and then linking them, and holds its
 * handle until Destroy. The handle is set only after a successful link, so 0 stands for no program
 * throughout.
 */
#include "engine/platform/GlShader.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Returns 0 on failure, a name GL never gives a shader, so callers can test the result directly.
GLuint Compile(GLenum stage, const char* source, const char* name) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char info[512] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    Log::Error(std::string("renderer: ") + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + info);
    glDeleteShader(s);
    return 0;
}

}  // namespace

bool GlShader::Create(const GlShaderDef& def) {
    // The old program goes first, so a failed Create leaves none rather than the previous one.
    Destroy();
    GLuint vs = Compile(GL_VERTEX_SHADER, def.vertexSource, def.name);
    // A failed vertex stage skips the fragment stage, which keeps it to one log line.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, def.fragmentSource, def.name) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    for (const GlAttribute& a : def.attributes) glBindAttribLocation(p, a.location, a.name);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them when the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        Log::Error(std::string("renderer: ") + def.name + " shader does not link: " + info);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

void GlShader::Destroy() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

void GlShader::Use() const { glUseProgram(program_); }

// GL silently ignores uniform values set at location -1, so callers need not check for it.
int GlShader::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

}  // namespace eng
