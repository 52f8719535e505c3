#pragma once
// Internal to engine/render: a compiled variant of a Shader and the table of its inputs.
#include <vector>

#include "engine/render/Shader.hpp"
#include "engine/render/detail/GLDevice.hpp"

namespace engine {

class PropertySheet;

struct Shader::Program {
    struct Uniform {
        int propId;
        GLint location;
        GLenum type;
        int unit;       // texture unit for samplers, else -1
        bool isTiling;  // "<texture>_ST": defaults to (1, 1, 0, 0)
    };
    Shader* shader = nullptr;
    uint32_t gen = 0;
    GLuint id = 0;
    bool failed = false;
    int serial = 0;
    GLint locObjectToWorld = -1;
    GLint locNormalMatrix = -1;
    std::vector<Uniform> uniforms;

    bool Ready() const { return id != 0 && gen == gl::Generation(); }
    // Uploads every input from the block, then the material's values, then the globals, then defaults.
    void ApplyProperties(const PropertySheet* material, const PropertySheet* block) const;
    // Uploads only the inputs `block` sets (after ApplyProperties for the same material).
    void ApplyOverrides(const PropertySheet& block) const;
    void SetObjectMatrices(const Matrix4x4& model) const;
};

// The normal matrix (inverse transpose of the upper 3x3) of a model matrix, column-major.
void NormalMatrixOf(const Matrix4x4& model, float out[9]);

namespace detail {
const char* VertexPrelude();
const char* FragmentPrelude();
std::vector<ShaderDesc> BuiltinShaders();
}  // namespace detail

}  // namespace engine
