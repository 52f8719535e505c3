/*
 * Stores shader values by property ID and falls back to the shader's declared defaults for numbers
 * and colours that were not set. PropertyHolder does this over one sheet of tagged values;
 * Material supplies the declarations and adds a shader, keywords and a render queue. Changes to
 * the shader or the keywords raise keywordVersion_, which tells keywordMask that its cached mask
 * is out of date.
 */
#include "engine/render/Material.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/Texture.hpp"

namespace engine {
namespace {
int g_nextMaterialId = 1;

// The tiling of _MainTex is kept under _MainTex_ST, with the scale in x and y and the offset in z
// and w.
int TilingId(std::string_view textureName) {
    std::string n(textureName);
    n += "_ST";
    return Shader::PropertyToID(n);
}
}  // namespace

// ---- PropertyHolder --------------------------------------------------------------------------------

void PropertyHolder::SetFloat(int id, float v) {
    sheet_.Set(id, ShaderValue::Kind::Float).v = Vector4(v, 0, 0, 0);
}

void PropertyHolder::SetColor(int id, Color c) {
    sheet_.Set(id, ShaderValue::Kind::Color).v = Vector4(c.r, c.g, c.b, c.a);
}

void PropertyHolder::SetVector(int id, Vector4 v) {
    sheet_.Set(id, ShaderValue::Kind::Vector).v = v;
}

void PropertyHolder::SetTexture(int id, std::shared_ptr<Texture> t) {
    sheet_.Set(id, ShaderValue::Kind::Texture).texture = std::move(t);
}

void PropertyHolder::SetMatrix(int id, const Matrix4x4& m) {
    sheet_.Set(id, ShaderValue::Kind::Matrix).matrix = m;
}

Vector4 PropertyHolder::DefaultVector(int id) const {
    if (const ShaderProperty* d = Declared(id)) return d->defaultValue;
    const std::string& n = Shader::IDToName(id);
    // An undeclared tiling defaults to scale 1 and offset 0. With zeros, setting just an offset
    // would store a scale of 0 and sample the texture at a single point.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0) return Vector4(1, 1, 0, 0);
    return Vector4();
}

float PropertyHolder::GetFloat(int id) const {
    const ShaderValue* v = sheet_.Find(id);
    return v ? v->v.x : DefaultVector(id).x;
}

Color PropertyHolder::GetColor(int id) const {
    const ShaderValue* v = sheet_.Find(id);
    Vector4 x = v ? v->v : DefaultVector(id);
    return Color(x.x, x.y, x.z, x.w);
}

Vector4 PropertyHolder::GetVector(int id) const {
    const ShaderValue* v = sheet_.Find(id);
    return v ? v->v : DefaultVector(id);
}

std::shared_ptr<Texture> PropertyHolder::GetTexture(int id) const {
    const ShaderValue* v = sheet_.Find(id);
    // Declared defaults are not consulted here: a texture never set is null.
    return v ? v->texture : nullptr;
}

Matrix4x4 PropertyHolder::GetMatrix(int id) const {
    const ShaderValue* v = sheet_.Find(id);
    // The kind is checked because the other setters do not write matrix; another kind reads as
    // identity.
    return v && v->kind == ShaderValue::Kind::Matrix ? v->matrix : Matrix4x4::identity();
}

// ---- Material --------------------------------------------------------------------------------------

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)), id_(g_nextMaterialId++) {
    // If the fallback shader is not found either, shader_ stays null, so the methods below check
    // it before use.
    if (!shader_) shader_ = Shader::Find("Flume/Unlit");
    name = shader_ ? shader_->name() : "Material";
}

// The copy takes a new id and shares the shader. sheet_ belongs to the base class, which is
// default-built here, so it is copied in the body.
Material::Material(const Material& o)
    : PropertyHolder(),
      name(o.name),
      shader_(o.shader_),
      keywords_(o.keywords_),
      renderQueue_(o.renderQueue_),
      id_(g_nextMaterialId++) {
    sheet_ = o.sheet_;
    sheet_.Touch();
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    auto s = Shader::Find(shaderName);
    return std::make_shared<Material>(s ? s : Shader::Find("Flume/Unlit"));
}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto m = std::make_shared<Material>(source);
    m->name = source.name + " (Instance)";
    return m;
}

void Material::set_shader(std::shared_ptr<Shader> s) {
    if (!s) return;
    shader_ = std::move(s);
    // Keyword bits belong to a shader, so a new shader makes the old mask invalid.
    ++keywordVersion_;
}

int Material::renderQueue() const {
    // A negative value means no override, so the shader's queue applies.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

bool Material::HasProperty(int id) const {
    return sheet_.Find(id) != nullptr || (shader_ && shader_->HasProperty(id));
}

const ShaderProperty* Material::Declared(int id) const {
    return shader_ ? shader_->FindProperty(id) : nullptr;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    int id = TilingId(name);
    // Reads the whole vector first so that the scale survives: (2, 2, 0, 0) with offset (0.5, 0)
    // becomes (2, 2, 0.5, 0).
    Vector4 st = GetVector(id);
    SetVector(id, Vector4(st.x, st.y, offset.x, offset.y));
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    int id = TilingId(name);
    Vector4 st = GetVector(id);
    SetVector(id, Vector4(scale.x, scale.y, st.z, st.w));
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    Vector4 st = GetVector(TilingId(name));
    return {st.z, st.w};
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    Vector4 st = GetVector(TilingId(name));
    return {st.x, st.y};
}

void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    ++keywordVersion_;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto n = std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
    if (n) ++keywordVersion_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // The shader, name and render queue of this material stay as they are.
    sheet_ = other.sheet_;
    sheet_.Touch();
    keywords_ = other.keywords_;
    ++keywordVersion_;
}

uint32_t Material::keywordMask() const {
    // Globals can change at any time; they are few, so the mask is rebuilt when anything moved.
    uint32_t key = keywordVersion_ * 131u + static_cast<uint32_t>(Shader::globalKeywords().size());
    if (maskVersion_ == key + 1 && Shader::globalKeywords().empty()) return cachedMask_;
    // Each keyword the shader knows sets its bit, so bits 0 and 2 give 5; a negative bit adds
    // nothing. While any global keyword is set, the cache is passed over and the mask is built on
    // every call.
    uint32_t mask = 0;
    if (shader_) {
        for (const auto& k : keywords_)
            if (int b = shader_->KeywordBit(k); b >= 0) mask |= 1u << b;
        for (const auto& k : Shader::globalKeywords())
            if (int b = shader_->KeywordBit(k); b >= 0) mask |= 1u << b;
    }
    cachedMask_ = mask;
    maskVersion_ = key + 1;
    return mask;
}

}  // namespace engine
