#pragma once
// Textures: images the shaders sample. Pixel data lives on the CPU (so headless runs and tests can
// build and read textures) and is sent to the GPU on first use after Apply(). Rows run bottom-up:
// pixel (0, 0) is the bottom-left corner, as on the screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
public:
    std::string name;

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureWrapMode wrapMode() const { return wrap_; }
    void set_wrapMode(TextureWrapMode w);
    FilterMode filterMode() const { return filter_; }
    void set_filterMode(FilterMode f);

    // Renderer side: the GL texture name, made or refreshed as needed (0 without a GL context).
    virtual uint32_t NativeTexture() = 0;

protected:
    Texture() = default;
    void ApplySampler();
    int width_ = 0, height_ = 0;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    FilterMode filter_ = FilterMode::Bilinear;
    uint32_t gen_ = 0;
    uint32_t tex_ = 0;
    bool samplerDirty_ = true;
    bool mipmaps_ = false;
    void ReleaseGpu();
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, bool mipChain = true);
    static std::shared_ptr<Texture2D> Create(int width, int height, bool mipChain = true) {
        return std::make_shared<Texture2D>(width, height, mipChain);
    }
    // PNG, JPEG, TGA or BMP from a file or from memory. nullptr (and `error`) when unreadable.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, std::string* error = nullptr);
    bool LoadImage(const uint8_t* bytes, size_t size);
    bool LoadImage(const std::vector<uint8_t>& bytes) { return LoadImage(bytes.data(), bytes.size()); }
    std::vector<uint8_t> EncodeToPNG() const;
    bool SavePNG(const std::string& path) const;
    // The same for pixels held elsewhere (width * height, bottom row first), without a texture's copy.
    static std::vector<uint8_t> EncodePNG(const Color32* pixels, int width, int height);
    static bool SavePNG(const std::string& path, const Color32* pixels, int width, int height);
    // The same, row by row: `rows(y)` gives row y counted from the top (width pixels, valid until the next
    // call), so a picture need not be in memory whole. Fails when it returns null.
    using PngRows = std::function<const Color32*(int y)>;
    static std::vector<uint8_t> EncodePNG(int width, int height, const PngRows& rows);
    static bool SavePNG(const std::string& path, int width, int height, const PngRows& rows);

    // Changes the size (pixels become transparent black).
    void Reinitialize(int width, int height);
    Color GetPixel(int x, int y) const;
    // Bilinear sample at normalised coordinates, honouring the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, Color c);
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& colors);
    const std::vector<Color32>& GetPixels32() const { return Expanded(); }
    void SetPixels32(const std::vector<Color32>& colors);
    // Direct access to the RGBA bytes (width * height * 4, bottom row first); call Apply after writing.
    uint8_t* GetRawTextureData() { return reinterpret_cast<uint8_t*>(Expanded().data()); }
    // Keeps the pixels deflated (a small part of their size for a picture on a clear background) until
    // they are next read or changed; an upload inflates a passing copy. For pictures made once and seldom
    // shown, such as the shop's skin pictures.
    void Compact();
    bool isCompact() const { return !packed_.empty(); }
    // Leaves the pixels unmade (transparent black, no memory) until they are first read, changed or
    // uploaded, when `paint` draws them into this texture: for pictures most runs never show.
    void SetPixelSource(std::function<void(Texture2D&)> paint);
    // Sends the pixels to the GPU at the next use.
    void Apply(bool updateMipmaps = true);
    // Copies a rectangle of the active render target (RenderTexture::active, or the screen) into this
    // texture at (destX, destY). Needs a GL context; does nothing without one.
    void ReadPixels(Rect source, int destX, int destY);

    uint32_t NativeTexture() override;

    // Shared read-only defaults: "white", "black", "gray", "bump", "particle" (a soft round dot),
    // "waterNoise" (soft streaks that tile) and "distortion" (smooth noise that tiles).
    static std::shared_ptr<Texture2D> GetDefault(std::string_view name);
    static std::shared_ptr<Texture2D> whiteTexture() { return GetDefault("white"); }
    static std::shared_ptr<Texture2D> blackTexture() { return GetDefault("black"); }
    static std::shared_ptr<Texture2D> grayTexture() { return GetDefault("gray"); }

private:
    std::vector<Color32>& Expanded() const;  // the pixels, inflated again first if compacted
    mutable std::vector<Color32> pixels_;
    mutable std::vector<uint8_t> packed_;             // the deflated pixels while compacted
    mutable std::function<void(Texture2D&)> source_;  // paints the pixels at their first use
    bool dirty_ = true;
};

// A texture the GPU draws into: a camera's target, or a command buffer's. Colour is RGBA8; depth is 0,
// 16 or 24 bits. Create() marks it ready even without a GL context (the GPU side is made on first use).
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24) {
        auto rt = std::make_shared<RenderTexture>(width, height, depthBits);
        rt->Create();
        return rt;
    }

    int depth() const { return depth_; }
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // The target that ReadPixels reads and that Graphics draws to when no camera target is set.
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

    // The whole target, bottom row first. False without a GL context.
    bool ReadPixels(std::vector<Color32>& out);

    uint32_t NativeTexture() override;
    // Renderer side: the framebuffer, made as needed.
    uint32_t NativeFramebuffer();

private:
    bool EnsureGpu();
    int depth_ = 24;
    bool created_ = false;
    uint32_t fbo_ = 0;
    uint32_t depthRb_ = 0;
};

}  // namespace engine
