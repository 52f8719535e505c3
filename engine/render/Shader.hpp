#pragma once
// Shaders: GLSL 330 core programs with named inputs. A shader is found by name ("Flume/Lit") or made from
// a ShaderDesc; materials hold its input values. Built-in shaders:
//   "Flume/Lit"              half-Lambert with toon bands, rim light and a gloss highlight (opaque)
//   "Flume/LitDecalable"     Flume/Lit with paint laid over it: "_DecalColorMap" at the texture coordinates
//                            mapped by "_DecalMapST" (scale xy, offset zw)
//   "Flume/DecalProjector", "Flume/DecalProjectorSubtract"   paint a mesh's texture space ("_Decal" *
//                            "_BaseColor" inside the draw's view box; keyword "_BACKFACECULLING" skips faces
//                            turned from "_DecalForward"); the second erases paint instead
//   "Flume/Unlit"            colour * texture * vertex colour (opaque)
//   "Flume/Transparent"      the same, alpha blended, both sides
//   "Flume/ParticlesAdditive", "Flume/ParticlesAlpha"   camera-facing particles ("_TintColor", "_MainTex")
//   "Flume/Water"            flowing water with depth colour, border foam and a distance colour
//   "Flume/Sky"              the gradient sky that cameras clearing to Skybox draw (RenderSettings)
//   "UI/Default"             screen-space quads for the canvas: texture * "_Color" * vertex colour
// Every world shader bends the world by the global "_CurvedWorldBendY" (see CurvedWorld below) and applies
// the fog of RenderSettings.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {

class Texture;
class Camera;

// One named input value: a float, colour, vector, texture or matrix.
struct ShaderValue {
    enum class Kind : uint8_t { None, Float, Color, Vector, Texture, Matrix };
    int id = -1;
    Kind kind = Kind::None;
    Vector4 v;
    std::shared_ptr<Texture> texture;
    Matrix4x4 matrix;
};

// A small set of input values keyed by property id (materials, property blocks, the globals).
class PropertySheet {
public:
    const ShaderValue* Find(int id) const {
        for (const auto& e : entries_)
            if (e.id == id) return &e;
        return nullptr;
    }
    ShaderValue& Set(int id, ShaderValue::Kind kind);
    bool Remove(int id);
    void Clear() {
        entries_.clear();
        ++version_;
    }
    bool empty() const { return entries_.empty(); }
    const std::vector<ShaderValue>& entries() const { return entries_; }
    uint32_t version() const { return version_; }
    void Touch() { ++version_; }

private:
    std::vector<ShaderValue> entries_;
    uint32_t version_ = 1;
};

enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode : uint8_t { Off, Front, Back };
enum class CompareFunction : uint8_t { LessEqual, Less, Always, Equal, Greater };

// Render queues: lower draws first; from Transparent on, objects are drawn back to front.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

// A declared input: its type and the value used when neither block, material nor global sets it.
struct ShaderProperty {
    enum class Type : uint8_t { Float, Color, Vector, Texture, Matrix };
    std::string name;
    Type type = Type::Float;
    Vector4 defaultValue;
    std::string defaultTexture = "white";  // a Texture2D::GetDefault name
};

// Everything needed to make a shader. The sources are bodies in the common part of GLSL 330 core and
// GLSL ES 3.00 (float literals written as such, no implicit int-to-float conversions): the engine adds the
// #version line (and ES's precisions) of the context, one #define per enabled keyword and a shared prelude
// with the vertex inputs (a_Position, a_Normal, a_UV, a_Color), the object's matrices through ObjectToWorld()
// and NormalMatrix() (a vertex source that uses only these can be drawn instanced; one that reads
// _ObjectToWorld itself is drawn one by one), the camera's (_MatrixV, _MatrixP, _MatrixVP),
// _WorldSpaceCameraPos, _Time (t/20, t, 2t, 3t), the light (_LightDir towards the light, _LightColor,
// _AmbientColor), CurvedWorld(worldPos) and FogFactor(worldPos) in the vertex stage, ApplyFog(rgb, f) and
// the output FragColor in the fragment stage.
struct ShaderDesc {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;  // keywords that select a variant of the program
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    int renderQueue = RenderQueue::Geometry;
};

class Shader {
public:
    explicit Shader(ShaderDesc desc);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // A built-in shader or one registered with Create; nullptr (with a warning) when unknown.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Makes a shader and registers it under its name (replacing one of the same name).
    static std::shared_ptr<Shader> Create(ShaderDesc desc);

    const std::string& name() const { return desc_.name; }
    const ShaderDesc& desc() const { return desc_; }
    int renderQueue() const { return desc_.renderQueue; }
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    // Bit of a keyword in this shader's variant mask; -1 when the shader has no variant for it.
    int KeywordBit(std::string_view keyword) const;

    // Property names become small integers once, so per-frame lookups compare integers.
    static int PropertyToID(std::string_view name);
    static const std::string& IDToName(int id);

    // Values every material sees unless it sets its own (for example "_CurvedWorldBendY").
    static void SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(PropertyToID(name), v); }
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalInt(std::string_view name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
    static void SetGlobalColor(std::string_view name, Color c) { SetGlobalColor(PropertyToID(name), c); }
    static void SetGlobalColor(int id, Color c);
    static void SetGlobalVector(std::string_view name, Vector4 v) { SetGlobalVector(PropertyToID(name), v); }
    static void SetGlobalVector(int id, Vector4 v);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& m) {
        SetGlobalMatrix(PropertyToID(name), m);
    }
    static void SetGlobalMatrix(int id, const Matrix4x4& m);
    static float GetGlobalFloat(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
    // Global keywords are enabled for every material.
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    // Forgets every global value and keyword (tests, scene resets).
    static void ClearGlobals();
    static const ShaderValue* FindGlobal(int id);
    static const std::vector<std::string>& globalKeywords();

    // Renderer side: the program of a variant, compiled on first use (0 without a GL context or when
    // compilation failed; the error is logged once). The top bit selects the instanced variant.
    static constexpr uint32_t kInstancedVariant = 1u << 31;
    struct Program;
    Program* GetProgram(uint32_t keywordMask);
    bool supportsInstancing() const { return instancing_; }

private:
    ShaderDesc desc_;
    std::vector<int> propertyIds_;
    bool instancing_ = false;
    struct Variants;
    std::unique_ptr<Variants> variants_;
};

// The curved-world bend every world shader applies in its vertex stage: a vertex at view depth d (world
// units in front of the camera) moves up by -_CurvedWorldBendY * 0.001 * d^2, so a negative bend lifts the
// far track into view. Use this to place screen-space things (name plates) over bent world positions.
struct CurvedWorld {
    static constexpr float kScale = 0.001f;
    static float bendY();
    static Vector3 Apply(Vector3 worldPos, const Camera& camera);
};

}  // namespace engine
