/*
 * Turns shader descriptions into linked GL programs and feeds them their input values. Property
 * names become integer ids in one process-wide table, and material values, global values and
 * program uniforms all meet through those ids. A shader is looked up or registered by name,
 * GetProgram compiles one program per keyword mask for the current GL context, and the program's
 * methods then upload values, which requires that program to be bound. The name table, globals and
 * shader registry are shared static state without locks. The end of the file works out normal
 * matrices and repeats the curved-world bend on the CPU.
 */
#include "engine/render/Shader.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ShaderProgram.hpp"
#include "engine/render/Texture.hpp"

namespace engine {
namespace {

// An id is an index into names and tiling, and ids maps the other way. Entries are only appended,
// so an id stays valid for the life of the process and may be cached in a static.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::vector<bool> tiling;
};
// A function-local static is built on first call, so static initialisers in other files can
// already ask for ids.
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

// Slots that were never set keep Kind::None, which FindGlobal reports as absent.
struct Globals {
    std::vector<ShaderValue> values;  // indexed by property id
    std::vector<std::string> keywords;
};
Globals& G() {
    static Globals g;
    return g;
}

// Grows the table up to the id: with 3 slots, id 7 resizes to 8 and leaves 3 to 6 unset. Growth
// can move the storage, so neither this reference nor a FindGlobal pointer may be kept across
// another global set.
ShaderValue& GlobalSlot(int id) {
    auto& v = G().values;
    if (id >= static_cast<int>(v.size())) v.resize(static_cast<size_t>(id) + 1);
    ShaderValue& s = v[static_cast<size_t>(id)];
    s.id = id;
    return s;
}

// The map shares ownership, so a registered shader lives even when no material uses it.
// std::less<> lets Find search by string_view without building a string.
struct Registry {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    bool builtinsLoaded = false;
};
Registry& Reg() {
    static Registry r;
    return r;
}

// Taken once per variant and kept when that variant is compiled again for a new context.
int g_programSerial = 1;

// Returns 0 on failure, after logging the driver's message and deleting the shader object, so the
// caller has nothing to release.
GLuint Compile(GLenum stage, const std::string& src, const std::string& shaderName) {
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::Error("Shader '", shaderName, "' (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   ") does not compile: ", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Writes to the currently bound program. The uniform's GL type decides how the value is read, not
// the value's kind, except that a matrix uniform takes identity unless the value really is a
// matrix. A null value uploads zeros to the scalar and vector types.
void Upload(const Shader::Program::Uniform& u, const ShaderValue* v) {
    static const Vector4 kZero;
    const Vector4& x = v ? v->v : kZero;
    switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, x.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, x.x, x.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, x.x, x.y, x.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.location, x.x, x.y, x.z, x.w);
            break;
        case GL_INT:
        case GL_BOOL:
            // Integers and booleans travel as floats and are truncated here, so 2.9 arrives as 2.
            glUniform1i(u.location, static_cast<int>(x.x));
            break;
        case GL_FLOAT_MAT4:
            if (v && v->kind == ShaderValue::Kind::Matrix)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, v->matrix.m);
            else
                glUniformMatrix4fv(u.location, 1, GL_FALSE, Matrix4x4::identity().m);
            break;
        case GL_FLOAT_MAT3: {
            const Matrix4x4 m = v && v->kind == ShaderValue::Kind::Matrix ? v->matrix : Matrix4x4::identity();
            // Takes the first three rows of the first three columns. The matrix is stored by
            // column, so elements 3, 7 and 11 are skipped along with the translation.
            float m3[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
            glUniformMatrix3fv(u.location, 1, GL_FALSE, m3);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// ---- PropertySheet ---------------------------------------------------------------------------------

ShaderValue& PropertySheet::Set(int id, ShaderValue::Kind kind) {
    // The version rises before the caller writes through the returned reference, even if the value
    // ends up the same. That reference lasts only until entries are next added or removed.
    ++version_;
    for (auto& e : entries_)
        if (e.id == id) {
            // Only the kind changes on reuse; the other fields keep their old contents until the
            // caller overwrites them.
            e.kind = kind;
            return e;
        }
    entries_.push_back(ShaderValue{});
    entries_.back().id = id;
    entries_.back().kind = kind;
    return entries_.back();
}

bool PropertySheet::Remove(int id) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const ShaderValue& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    ++version_;
    return true;
}

// ---- Shader ----------------------------------------------------------------------------------------

struct Shader::Variants {
    std::map<uint32_t, std::unique_ptr<Program>> programs;
};

// propertyIds_ runs parallel to desc_.properties, which FindProperty relies on to turn a matching
// index into a property.
Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)), variants_(std::make_unique<Variants>()) {
    for (const auto& p : desc_.properties)
        propertyIds_.push_back(PropertyToID(p.name));
    // This is a plain text search, so even a mention in a GLSL comment turns instancing off. A
    // call to ObjectToWorld() does not match, because it lacks the leading underscore.
    instancing_ = desc_.vertexSource.find("_ObjectToWorld") == std::string::npos &&
                  desc_.vertexSource.find("_NormalMatrix") == std::string::npos;
}

Shader::~Shader() {
    if (!gl::Available()) return;
    for (auto& [mask, prog] : variants_->programs)
        if (prog->Ready()) {
            // Unbinding first keeps the tracked state from naming a deleted program, whose id GL
            // may hand out again.
            if (gl::State().program == prog->id) gl::UseProgram(0);
            glDeleteProgram(prog->id);
        }
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Reg();
    if (!r.builtinsLoaded) {
        r.builtinsLoaded = true;
        for (auto& d : detail::BuiltinShaders()) {
            std::string n = d.name;
            // The name was copied beforehand because the move empties the description.
            r.shaders[n] = std::make_shared<Shader>(std::move(d));
        }
    }
    auto it = r.shaders.find(name);
    if (it != r.shaders.end()) return it->second;
    Log::Warning("Shader '", name, "' not found");
    return nullptr;
}

std::shared_ptr<Shader> Shader::Create(ShaderDesc desc) {
    // Without this, the first later Find would load the built-ins over the custom shader. A
    // replaced shader stays alive for whoever still holds it.
    Find("Flume/Unlit");  // built-ins first, so a custom shader may replace one of them
    std::string n = desc.name;
    auto s = std::make_shared<Shader>(std::move(desc));
    Reg().shaders[n] = s;
    return s;
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (size_t i = 0; i < propertyIds_.size(); ++i)
        if (propertyIds_[i] == id) return &desc_.properties[i];
    return nullptr;
}

int Shader::KeywordBit(std::string_view keyword) const {
    // Stops at 31 keywords because bit 31 of the mask is kInstancedVariant; later keywords get no
    // variant.
    for (size_t i = 0; i < desc_.keywords.size() && i < 31; ++i)
        if (desc_.keywords[i] == keyword) return static_cast<int>(i);
    return -1;
}

// Registers an unknown name instead of failing, so even a getter called with a new name adds an
// entry.
int Shader::PropertyToID(std::string_view name) {
    auto& n = Names();
    std::string key(name);
    auto it = n.ids.find(key);
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size());
    n.ids.emplace(key, id);
    n.names.push_back(key);
    // Marks names such as "_MainTex_ST", whose fallback is scale 1 and offset 0 rather than zero.
    // A bare "_ST" does not count.
    n.tiling.push_back(key.size() > 3 && key.compare(key.size() - 3, 3, "_ST") == 0);
    return id;
}

// An unknown id gives an empty string. The reference points into the name table, so copy it before
// registering further names.
const std::string& Shader::IDToName(int id) {
    static const std::string none;
    auto& n = Names();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : none;
}

void Shader::SetGlobalFloat(int id, float v) {
    ShaderValue& s = GlobalSlot(id);
    s.kind = ShaderValue::Kind::Float;
    s.v = Vector4(v, 0, 0, 0);
}

void Shader::SetGlobalColor(int id, Color c) {
    ShaderValue& s = GlobalSlot(id);
    s.kind = ShaderValue::Kind::Color;
    s.v = Vector4(c.r, c.g, c.b, c.a);
}

void Shader::SetGlobalVector(int id, Vector4 v) {
    ShaderValue& s = GlobalSlot(id);
    s.kind = ShaderValue::Kind::Vector;
    s.v = v;
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    ShaderValue& s = GlobalSlot(PropertyToID(name));
    s.kind = ShaderValue::Kind::Texture;
    s.texture = std::move(t);
}

void Shader::SetGlobalMatrix(int id, const Matrix4x4& m) {
    ShaderValue& s = GlobalSlot(id);
    s.kind = ShaderValue::Kind::Matrix;
    s.matrix = m;
}

const ShaderValue* Shader::FindGlobal(int id) {
    auto& v = G().values;
    if (id < 0 || id >= static_cast<int>(v.size())) return nullptr;
    const ShaderValue& s = v[static_cast<size_t>(id)];
    return s.kind == ShaderValue::Kind::None ? nullptr : &s;
}

// Reads the first component whatever kind was stored, and gives 0 when the global is unset.
float Shader::GetGlobalFloat(std::string_view name) {
    const ShaderValue* v = FindGlobal(PropertyToID(name));
    return v ? v->v.x : 0.0f;
}

Color Shader::GetGlobalColor(std::string_view name) {
    const ShaderValue* v = FindGlobal(PropertyToID(name));
    return v ? Color(v->v.x, v->v.y, v->v.z, v->v.w) : Color::clear();
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    const ShaderValue* v = FindGlobal(PropertyToID(name));
    return v ? v->v : Vector4();
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
    const ShaderValue* v = FindGlobal(PropertyToID(name));
    return v ? v->texture : nullptr;
}

void Shader::EnableKeyword(std::string_view keyword) {
    // The check keeps the list free of duplicates.
    if (!IsKeywordEnabled(keyword)) G().keywords.emplace_back(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    std::erase_if(G().keywords, [&](const std::string& k) { return k == keyword; });
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    for (const auto& k : G().keywords)
        if (k == keyword) return true;
    return false;
}

const std::vector<std::string>& Shader::globalKeywords() {
    return G().keywords;
}

// Ids survive this, so ids cached by callers keep working and simply find no value.
void Shader::ClearGlobals() {
    G().values.clear();
    G().keywords.clear();
}

Shader::Program* Shader::GetProgram(uint32_t keywordMask) {
    // The variant and its serial are created even without a GL context; each program has its own
    // heap object, so returned pointers stay valid as variants are added.
    auto& slot = variants_->programs[keywordMask];
    if (!slot) {
        slot = std::make_unique<Program>();
        slot->shader = this;
        slot->serial = g_programSerial++;
    }
    Program* p = slot.get();
    if (!gl::Available()) return nullptr;
    // A failed build leaves id at 0 with the generation already recorded, so it is neither retried
    // nor logged again until the context changes.
    if (p->gen == gl::Generation()) return p->id ? p : nullptr;
    // First use in this context: compile and read back the inputs.
    p->gen = gl::Generation();
    p->id = 0;
    p->uniforms.clear();
    std::string defines;
    // Bit i stands for keyword i: with keywords A and B, mask 2 yields only "#define B 1".
    for (size_t i = 0; i < desc_.keywords.size() && i < 31; ++i)
        if (keywordMask & (1u << i)) defines += "#define " + desc_.keywords[i] + " 1\n";
    if (keywordMask & kInstancedVariant) defines += "#define FLUME_INSTANCED 1\n";
    // The header comes first because GLSL wants #version before any other code, and the defines
    // precede the prelude so that both prelude and body can test them.
    std::string vs = std::string(gl::ShaderHeader()) + defines + detail::VertexPrelude() + desc_.vertexSource;
    std::string fs =
        std::string(gl::ShaderHeader()) + defines + detail::FragmentPrelude() + desc_.fragmentSource;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, desc_.name);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, desc_.name) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        p->failed = true;
        return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    // Attribute locations take effect only at link time, so they must be bound before
    // glLinkProgram.
    glBindAttribLocation(prog, 0, "a_Position");
    glBindAttribLocation(prog, 1, "a_Normal");
    glBindAttribLocation(prog, 2, "a_UV");
    glBindAttribLocation(prog, 3, "a_Color");
    glLinkProgram(prog);
    // The linked program stands alone; while attached, the driver would keep both compiled stages too.
    glDetachShader(prog, v);
    glDetachShader(prog, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(prog, sizeof(log), nullptr, log);
        Log::Error("Shader '", desc_.name, "' does not link: ", log);
        glDeleteProgram(prog);
        p->failed = true;
        return nullptr;
    }
    p->id = prog;
    // The sampler units set in the loop below go to the bound program.
    gl::UseProgram(prog);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
        std::string n(name, static_cast<size_t>(len));
        // GL reports an array as "name[0]"; cutting the bracket gives the name that materials use.
        if (auto br = n.find('['); br != std::string::npos) n.resize(br);
        GLint loc = glGetUniformLocation(prog, n.c_str());
        // Active uniforms without a location, such as members of a uniform block, cannot be set
        // one by one.
        if (loc < 0) continue;
        // The object matrices change per draw, so they stay out of the uniform list and go through
        // SetObjectMatrices.
        if (n == "_ObjectToWorld") {
            p->locObjectToWorld = loc;
            continue;
        }
        if (n == "_NormalMatrix") {
            p->locNormalMatrix = loc;
            continue;
        }
        Program::Uniform u{PropertyToID(n), loc, type, -1, false};
        u.isTiling = Names().tiling[static_cast<size_t>(u.propId)];
        if (type == GL_SAMPLER_2D) {
            // Units are handed out in order from 0 and stored in the program once; later draws
            // only bind textures to them.
            u.unit = unit++;
            glUniform1i(loc, u.unit);
        }
        p->uniforms.push_back(u);
    }
    return p;
}

// ---- Program ---------------------------------------------------------------------------------------

void Shader::Program::ApplyProperties(const PropertySheet* material, const PropertySheet* block) const {
    static const ShaderValue kTiling = [] {
        ShaderValue v;
        v.kind = ShaderValue::Kind::Vector;
        v.v = Vector4(1, 1, 0, 0);
        return v;
    }();
    for (const Uniform& u : uniforms) {
        const ShaderValue* v = block ? block->Find(u.propId) : nullptr;
        if (!v && material) v = material->Find(u.propId);
        if (!v) v = Shader::FindGlobal(u.propId);
        // Declared outside the branch because v may point to it until Upload runs.
        ShaderValue declared;
        if (!v) {
            if (const ShaderProperty* d = shader->FindProperty(u.propId)) {
                declared.kind = ShaderValue::Kind::Vector;
                declared.v = d->defaultValue;
                v = &declared;
            } else if (u.isTiling) {
                v = &kTiling;
            }
        }
        if (u.unit >= 0) {
            GLuint tex = 0;
            if (v && v->texture) tex = v->texture->NativeTexture();
            // Also reached when a value exists but has no native texture. The declared default
            // texture is used, or white for a sampler the shader does not declare.
            if (!tex) {
                const ShaderProperty* d = shader->FindProperty(u.propId);
                tex =
                    Texture2D::GetDefault(d ? std::string_view(d->defaultTexture) : "white")->NativeTexture();
            }
            gl::BindTexture(u.unit, tex);
            continue;
        }
        Upload(u, v);
    }
}

// Touches only the inputs the block names and restores nothing afterwards. A texture entry without
// a native texture leaves the current binding in place.
void Shader::Program::ApplyOverrides(const PropertySheet& block) const {
    for (const ShaderValue& e : block.entries())
        for (const Uniform& u : uniforms) {
            if (u.propId != e.id) continue;
            if (u.unit >= 0) {
                GLuint tex = e.texture ? e.texture->NativeTexture() : 0;
                if (tex) gl::BindTexture(u.unit, tex);
            } else {
                Upload(u, &e);
            }
        }
}

void NormalMatrixOf(const Matrix4x4& model, float n[9]) {
    // Inverse transpose of the upper 3x3 (cofactors over the determinant), so normals stay
    // perpendicular under non-uniform scale.
    const float* a = model.m;
    float c00 = a[5] * a[10] - a[9] * a[6], c01 = a[9] * a[2] - a[1] * a[10], c02 = a[1] * a[6] - a[5] * a[2];
    float det = a[0] * c00 + a[4] * c01 + a[8] * c02;
    // A flattened model, with a determinant near zero, has no inverse and gives an all-zero matrix
    // instead of dividing by zero. For scale (2, 1, 1) the determinant is 2 and the diagonal
    // becomes 0.5, 1, 1.
    float inv = std::abs(det) > 1e-20f ? 1.0f / det : 0.0f;
    n[0] = c00 * inv;
    n[1] = (a[8] * a[6] - a[4] * a[10]) * inv;
    n[2] = (a[4] * a[9] - a[8] * a[5]) * inv;
    n[3] = c01 * inv;
    n[4] = (a[0] * a[10] - a[8] * a[2]) * inv;
    n[5] = (a[8] * a[1] - a[0] * a[9]) * inv;
    n[6] = c02 * inv;
    n[7] = (a[4] * a[2] - a[0] * a[6]) * inv;
    n[8] = (a[0] * a[5] - a[4] * a[1]) * inv;
}

void Shader::Program::SetObjectMatrices(const Matrix4x4& model) const {
    // A negative location means the program does not read that matrix, so the normal matrix is
    // computed only when needed.
    if (locObjectToWorld >= 0) glUniformMatrix4fv(locObjectToWorld, 1, GL_FALSE, model.m);
    if (locNormalMatrix >= 0) {
        float n[9];
        NormalMatrixOf(model, n);
        glUniformMatrix3fv(locNormalMatrix, 1, GL_FALSE, n);
    }
}

// ---- CurvedWorld -----------------------------------------------------------------------------------

float CurvedWorld::bendY() {
    static const int id = Shader::PropertyToID("_CurvedWorldBendY");
    const ShaderValue* v = Shader::FindGlobal(id);
    return v ? v->v.x : 0.0f;
}

Vector3 CurvedWorld::Apply(Vector3 p, const Camera& camera) {
    float bend = bendY();
    if (bend == 0.0f) return p;
    Vector3 view = camera.worldToCameraMatrix().MultiplyPoint3x4(p);
    // The camera looks down negative z, so the depth is -z; points behind it clamp to 0 and do not
    // move.
    float d = std::max(0.0f, -view.z);
    // With bend -2 and depth 50 the point rises by 2 * 0.001 * 2500 = 5 units.
    p.y -= bend * kScale * d * d;
    return p;
}

}  // namespace engine
