#pragma once
// A GLSL ES 1.00 program: vertex and fragment shaders compiled and linked, with the attribute
// locations fixed before linking so every program shares one vertex layout.
#include <cstdint>
#include <span>

namespace eng {

struct GlAttribute {
    unsigned location;
    const char* name;
};

struct GlShaderDef {
    const char* name = "shader";  // for log lines
    const char* vertexSource = nullptr;
    const char* fragmentSource = nullptr;
    std::span<const GlAttribute> attributes;
};

class GlShader {
public:
    GlShader() = default;
    ~GlShader() { Destroy(); }
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links (the context must be current). False, with one log line giving the
    // compiler's words, when either stage or the link fails.
    bool Create(const GlShaderDef& def);
    void Destroy();
    bool Valid() const { return program_ != 0; }

    void Use() const;
    // Location of a uniform, -1 when the program has none by that name.
    int Uniform(const char* name) const;

private:
    uint32_t program_ = 0;
};

}  // namespace eng
