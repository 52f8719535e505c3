#pragma once
// Materials: a shader plus its input values and keywords. Materials are shared through shared_ptr: every
// renderer holding the same material draws with the same values (Renderer::material() makes a private copy).
// A MaterialPropertyBlock overrides some values for one renderer without copying its material.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/render/Shader.hpp"

namespace engine {

class Texture;

// Shared Set/Get of named values for materials and property blocks. Get of a value that was never set
// returns the shader's declared default (materials) or zero/empty (blocks).
class PropertyHolder {
public:
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c);
    void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, Vector4 v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetMatrix(std::string_view name, const Matrix4x4& m) { SetMatrix(Shader::PropertyToID(name), m); }
    void SetMatrix(int id, const Matrix4x4& m);

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    std::shared_ptr<Texture> GetTexture(int id) const;
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(int id) const;

    const PropertySheet& sheet() const { return sheet_; }

protected:
    // The declaration that gives an unset input its default (materials: their shader's).
    virtual const ShaderProperty* Declared(int id) const { return nullptr; }
    virtual ~PropertyHolder() = default;
    Vector4 DefaultVector(int id) const;
    PropertySheet sheet_;
};

class Material : public PropertyHolder {
public:
    std::string name;

    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    // A material on a built-in or registered shader; falls back to "Flume/Unlit" when unknown.
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }
    // A copy with its own values (what Renderer::material() hands out).
    static std::shared_ptr<Material> Instantiate(const Material& source);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> s);
    // -1 (the default) draws in the shader's queue.
    int renderQueue() const;
    void set_renderQueue(int q) { renderQueue_ = q; }

    // True when the shader declares the property or the material holds a value for it.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    // "_MainTex" and "_Color", the inputs most shaders have.
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void set_mainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void set_mainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }

    // Tiling and offset of a texture input, kept in "<name>_ST" as (scale.x, scale.y, offset.x, offset.y).
    void SetTextureOffset(std::string_view name, Vector2 offset);
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    Vector2 GetTextureScale(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }
    void CopyPropertiesFromMaterial(const Material& other);

    // Renderer side.
    uint32_t keywordMask() const;
    uint32_t version() const { return sheet_.version() + keywordVersion_; }
    int id() const { return id_; }

protected:
    const ShaderProperty* Declared(int id) const override;

private:
    std::shared_ptr<Shader> shader_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
    mutable uint32_t cachedMask_ = 0;
    mutable uint32_t maskVersion_ = 0;
    uint32_t keywordVersion_ = 0;
    int id_;
};

// Per-renderer overrides of material values (Renderer::SetPropertyBlock copies it in).
class MaterialPropertyBlock : public PropertyHolder {
public:
    MaterialPropertyBlock() = default;
    MaterialPropertyBlock(const MaterialPropertyBlock& o) : PropertyHolder() { sheet_ = o.sheet_; }
    MaterialPropertyBlock& operator=(const MaterialPropertyBlock& o) {
        sheet_ = o.sheet_;
        sheet_.Touch();
        return *this;
    }
    bool isEmpty() const { return sheet_.empty(); }
    void Clear() { sheet_.Clear(); }
    bool HasProperty(std::string_view name) const {
        return sheet_.Find(Shader::PropertyToID(name)) != nullptr;
    }
};

}  // namespace engine
