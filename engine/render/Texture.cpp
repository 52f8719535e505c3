/*
 * Keeps pictures in memory, bottom row first, and moves them between files, PNG bytes and GL. A
 * Texture2D holds its pixels as a pending paint function, as zlib-packed bytes or plainly;
 * Expanded turns the first two into the last whenever code needs to read or edit them. Edits only
 * set dirty flags, and NativeTexture uploads when the texture is next asked for. RenderTexture
 * likewise creates its GL objects on first use. GL names are stored with the context generation
 * that made them, and are made anew once that generation has passed.
 */
#include "engine/render/Texture.hpp"

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/detail/GLDevice.hpp"

namespace engine {
namespace {

// Not owned. It selects what Texture2D::ReadPixels reads from; null means the screen.
RenderTexture* g_activeRT = nullptr;

// Brings any index into 0..n-1; n must be above zero, because Repeat and Mirror divide by it.
int WrapIndex(int i, int n, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp:
            return std::clamp(i, 0, n - 1);
        case TextureWrapMode::Mirror: {
            int period = 2 * n;
            // C++ keeps the sign of the left operand in %, hence the second step. With n = 4 the
            // period is 8: index 4 gives m = 4 and mirrors to 3, while -1 gives m = 7 and mirrors
            // to 0.
            int m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default:
            return ((i % n) + n) % n;
    }
}

// Smooth value noise that repeats every `cells` cells across [0, 1).
struct PeriodicNoise {
    int cells;
    // One random value per lattice corner, row by row, cells * cells in all.
    std::vector<float> values;
    PeriodicNoise(int c, uint32_t seed) : cells(c), values(static_cast<size_t>(c * c)) {
        Rng rng(seed);
        for (float& v : values)
            v = rng.value();
    }
    // Wrapping the corner index is what makes the noise tile: with 6 cells, corner 6 is corner 0
    // again.
    float At(int x, int y) const {
        x = ((x % cells) + cells) % cells;
        y = ((y % cells) + cells) % cells;
        return values[static_cast<size_t>(y * cells + x)];
    }
    float Sample(float u, float v) const {
        float fx = u * cells, fy = v * cells;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        // Smoothstep flattens the slope at the lattice corners, so no creases show along the cell
        // borders.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        float a = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * tx;
        float b = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * tx;
        return a + (b - a) * ty;
    }
};

std::shared_ptr<Texture2D> MakeSolid(const char* name, Color c) {
    auto t = std::make_shared<Texture2D>(4, 4, false);
    t->name = name;
    std::vector<Color32> px(16, Color32(c));
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}

std::shared_ptr<Texture2D> MakeParticle() {
    const int n = 64;
    auto t = std::make_shared<Texture2D>(n, n, true);
    t->name = "particle";
    // Clamping keeps filtering at one edge from picking up texels of the opposite edge.
    t->set_wrapMode(TextureWrapMode::Clamp);
    std::vector<Color32> px(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Opacity falls from the centre to zero at the inscribed circle; the corners, where r
            // exceeds 1, are clamped to zero. At r = 0.75 the 0.25 left is smoothed to about 0.16.
            float a = Mathf::Clamp01(1.0f - r);
            a = a * a * (3 - 2 * a);
            px[static_cast<size_t>(y * n + x)] = Color32(Color(1, 1, 1, a));
        }
    t->SetPixels32(px);
    t->Apply();
    return t;
}

// Thin bright ridges of smooth noise: the light lines that flow along the water.
std::shared_ptr<Texture2D> MakeWaterNoise() {
    const int n = 128;
    auto t = std::make_shared<Texture2D>(n, n, true);
    t->name = "waterNoise";
    // Both cell counts are whole numbers across the texture, so the sum of the two layers still
    // tiles.
    PeriodicNoise a(6, 11), b(12, 23);
    std::vector<Color32> px(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float s = a.Sample(u, v) * 0.7f + b.Sample(u, v) * 0.3f;
            // The ridge peaks at 1 where the noise crosses 0.5 and falls to 0 at both extremes,
            // which turns contour lines into bright lines.
            float ridge = 1.0f - std::abs(2.0f * s - 1.0f);
            // Lines begin where the ridge passes 0.78, that is for s between 0.39 and 0.61, and
            // reach full brightness from 0.95, for s between 0.475 and 0.525.
            float line = Mathf::Clamp01((ridge - 0.78f) / 0.17f);
            line = line * line * (3 - 2 * line);
            px[static_cast<size_t>(y * n + x)] = Color32(Color(line, line, line, 1));
        }
    t->SetPixels32(px);
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> MakeDistortion() {
    const int n = 64;
    auto t = std::make_shared<Texture2D>(n, n, true);
    t->name = "distortion";
    // Two seeds give red and green unrelated patterns, so the two channels vary independently.
    PeriodicNoise a(4, 5), b(4, 9);
    std::vector<Color32> px(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            px[static_cast<size_t>(y * n + x)] = Color32(Color(a.Sample(u, v), b.Sample(u, v), 0.5f, 1));
        }
    t->SetPixels32(px);
    t->Apply();
    return t;
}

// PNG stores integers with the highest byte first: 720 becomes 0, 0, 2, 208.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

// Closes the chunk whose length field starts at `at`: its length, then the CRC of its type and data.
void EndChunk(std::vector<uint8_t>& out, size_t at) {
    // The 8 bytes taken off are the length field and the type. For IEND this leaves 0, and the CRC
    // then covers the four type bytes alone.
    const size_t data = out.size() - at - 8;
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(data >> (24 - 8 * i));
    PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + at + 4, static_cast<uInt>(data + 4))));
}

size_t BeginChunk(std::vector<uint8_t>& out, const char type[4]) {
    const size_t at = out.size();
    // The length isn't known yet, so four zero bytes hold its place until EndChunk fills them in.
    PutU32(out, 0);
    out.insert(out.end(), type, type + 4);
    return at;
}

}  // namespace

// Pictures are written at every run of the tools and tests and after each one-frame screenshot, where their
// size hardly matters and the time does: one "up" filter for every row and zlib's fastest level write a
// 720x1280 picture in a fraction of the time of an exhaustive filter search.
std::vector<uint8_t> Texture2D::EncodePNG(int width, int height, const PngRows& rows) {
    // An empty result stands for failure throughout. Rows are asked for once each, from the top of
    // the picture down.
    std::vector<uint8_t> out;
    if (!rows || width <= 0 || height <= 0) return out;
    const size_t stride = static_cast<size_t>(width) * 4;
    // Only a guess at the compressed size to save reallocations; the vector still grows if the
    // picture packs worse.
    out.reserve(stride * static_cast<size_t>(height) / 8 + 1024);
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    out.insert(out.end(), kSignature, kSignature + 8);
    size_t chunk = BeginChunk(out, "IHDR");
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    const uint8_t format[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    out.insert(out.end(), format, format + 5);
    EndChunk(out, chunk);

    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return {};
    chunk = BeginChunk(out, "IDAT");
    // The row above the first one counts as zeros, as PNG defines it, so the first row is stored
    // unchanged.
    std::vector<uint8_t> row(stride + 1), above(stride, 0);
    row[0] = 2;  // up: each byte less the one above it
    for (int y = 0; y < height; ++y) {
        const uint8_t* cur = reinterpret_cast<const uint8_t*>(rows(y));
        if (!cur) {
            deflateEnd(&z);
            return {};
        }
        // The difference wraps modulo 256 and the decoder's sum wraps back: 10 below 250 is stored
        // as 16, and 250 + 16 gives 10 again.
        for (size_t i = 0; i < stride; ++i)
            row[i + 1] = static_cast<uint8_t>(cur[i] - above[i]);
        std::memcpy(above.data(), cur, stride);  // the source may reuse its row
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        // Only the last row finishes the stream; earlier rows may stay inside zlib until it has
        // enough to write.
        const int flush = y == height - 1 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // A full buffer may mean more output is waiting, so deflate is called again. On the last
        // row the loop also goes on until zlib stops answering Z_OK, which it does at the end of
        // the stream.
        do {
            uint8_t buffer[65536];
            z.next_out = buffer;
            z.avail_out = sizeof(buffer);
            status = deflate(&z, flush);
            out.insert(out.end(), buffer, buffer + (sizeof(buffer) - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
        // Z_BUF_ERROR isn't treated as a failure: it only says there was nothing left to do when
        // the previous call exactly filled the buffer.
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&z);
            return {};
        }
    }
    deflateEnd(&z);
    EndChunk(out, chunk);
    EndChunk(out, BeginChunk(out, "IEND"));
    return out;
}

bool Texture2D::SavePNG(const std::string& path, int width, int height, const PngRows& rows) {
    std::vector<uint8_t> png = EncodePNG(width, height, rows);
    // Encoding comes before opening the file, so a failed encode leaves an existing file
    // untouched.
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

namespace {
// Images store the top row first; textures keep the bottom row first.
Texture2D::PngRows BottomUp(const Color32* pixels, int width, int height) {
    // A null picture becomes an empty function, which EncodePNG rejects. Otherwise the pointer is
    // kept, not the pixels, so they must outlive the returned function. With height 3, image row 0
    // reads texture row 2.
    if (!pixels) return nullptr;
    return [pixels, width, height](int y) { return pixels + static_cast<size_t>(height - 1 - y) * width; };
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodePNG(const Color32* pixels, int width, int height) {
    return EncodePNG(width, height, BottomUp(pixels, width, height));
}

bool Texture2D::SavePNG(const std::string& path, const Color32* pixels, int width, int height) {
    return SavePNG(path, width, height, BottomUp(pixels, width, height));
}

Texture::~Texture() {
    ReleaseGpu();
}

void Texture::ReleaseGpu() {
    // Names from an earlier context generation mean nothing in the current one and could belong to
    // another texture there, so they are dropped without a delete.
    if (tex_ && gen_ == gl::Generation() && gl::Available()) {
        GLuint t = tex_;
        // GL may hand a deleted name out again, so the record of bound textures must not keep it
        // and mistake a new texture for this one.
        for (GLuint& bound : gl::State().textures)
            if (bound == t) bound = 0;
        glDeleteTextures(1, &t);
    }
    tex_ = 0;
    gen_ = 0;
}

void Texture::set_wrapMode(TextureWrapMode w) {
    wrap_ = w;
    // No GL call here, so this works without a context; NativeTexture applies the change.
    samplerDirty_ = true;
}

void Texture::set_filterMode(FilterMode f) {
    filter_ = f;
    samplerDirty_ = true;
}

// Acts on whatever texture is bound to GL_TEXTURE_2D on the active unit, so callers bind theirs
// first.
void Texture::ApplySampler() {
    static const GLint wraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
    // The table is indexed by the enum's value, so its order has to follow TextureWrapMode.
    GLint wrap = wraps[static_cast<int>(wrap_)];
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    if (filter_ == FilterMode::Point) {
        // Mipmap filters are chosen only for textures with a mip chain; without the smaller levels
        // GL would treat the texture as incomplete. Magnification uses level 0 alone and has no
        // such variants.
        minF = mipmaps_ ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magF = GL_NEAREST;
    } else if (filter_ == FilterMode::Bilinear) {
        minF = mipmaps_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    } else {
        minF = mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    samplerDirty_ = false;
}

// ---- Texture2D -------------------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, bool mipChain) {
    mipmaps_ = mipChain;
    Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Packed bytes and a pending paint function describe the old picture; left in place, either
    // would overwrite the new pixels at the next Expanded.
    packed_.clear();
    source_ = nullptr;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
    dirty_ = true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = std::make_shared<Texture2D>(0, 0, true);
    if (!t->LoadImage(bytes)) {
        if (error) *error = path + ": not a readable image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    // The name is the file name without folder and extension: "art/hero.png" gives "hero". A dot
    // before the last slash belongs to a folder, so "a.b/hero" also gives "hero".
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    t->name = path.substr(slash == std::string::npos ? 0 : slash + 1,
                          dot == std::string::npos || (slash != std::string::npos && dot < slash)
                              ? std::string::npos
                              : dot - (slash == std::string::npos ? 0 : slash + 1));
    return t;
}

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size) {
    // stb_image takes the length as an int, so larger inputs are refused before the cast.
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, which matches the layout of Color32 rows
    // copied below.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!data) return false;
    Reinitialize(w, h);
    // Images store the top row first; textures keep the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels_[static_cast<size_t>((h - 1 - y) * w)], data + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(data);
    dirty_ = true;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return EncodePNG(Expanded().data(), width_, height_);
}

bool Texture2D::SavePNG(const std::string& path) const {
    return SavePNG(path, Expanded().data(), width_, height_);
}

// Trades memory for time: the pixels are packed losslessly and their storage freed until Expanded
// needs them. A picture still waiting for its paint function has no pixels and is left alone. If
// packing fails, the plain pixels stay.
void Texture2D::Compact() {
    if (pixels_.empty()) return;
    const uLong bytes = static_cast<uLong>(pixels_.size() * sizeof(Color32));
    std::vector<uint8_t> packed(compressBound(bytes));
    uLongf size = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(pixels_.data()), bytes,
                  Z_BEST_SPEED) != Z_OK)
        return;
    packed.resize(size);
    packed.shrink_to_fit();
    packed_ = std::move(packed);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Color32>().swap(pixels_);
}

namespace {
bool Inflate(const std::vector<uint8_t>& packed, std::vector<Color32>& out, size_t pixels) {
    out.resize(pixels);
    uLongf size = static_cast<uLongf>(pixels * sizeof(Color32));
    // Succeeds only if the bytes unpack to exactly the expected number of pixels; callers fall
    // back to transparent black otherwise.
    return uncompress(reinterpret_cast<Bytef*>(out.data()), &size, packed.data(),
                      static_cast<uLong>(packed.size())) == Z_OK &&
           size == pixels * sizeof(Color32);
}
}  // namespace

// Puts off painting until the pixels are first needed, by a read, an edit or the upload. The size
// stays as it was.
void Texture2D::SetPixelSource(std::function<void(Texture2D&)> paint) {
    source_ = std::move(paint);
    packed_.clear();
    std::vector<Color32>().swap(pixels_);
    dirty_ = true;
}

// The way to the plain pixels for reads and edits alike. It is const but may paint or unpack, and
// the pixels then stay expanded until Compact is called again.
std::vector<Color32>& Texture2D::Expanded() const {
    if (source_) {
        // The function is taken out of source_ before it runs, because painting through SetPixel
        // or SetPixels32 comes back here and would otherwise start it again.
        auto paint = std::move(source_);
        source_ = nullptr;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
        paint(const_cast<Texture2D&>(*this));
    }
    if (!packed_.empty()) {
        const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        if (!Inflate(packed_, pixels_, n)) pixels_.assign(n, Color32(0, 0, 0, 0));
        std::vector<uint8_t>().swap(packed_);
    }
    return pixels_;
}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no texel to return, and WrapIndex can't work with a size of zero.
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = WrapIndex(x, width_, wrap_);
    y = WrapIndex(y, height_, wrap_);
    return Expanded()[static_cast<size_t>(y * width_ + x)];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of texels 1 and 2; u = 0 reaches texel -1, which the wrap mode resolves.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Unlike GetPixel, writing doesn't wrap: positions outside the picture are ignored.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Expanded()[static_cast<size_t>(y * width_ + x)] = Color32(c);
    dirty_ = true;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    const std::vector<Color32>& pixels = Expanded();
    out.reserve(pixels.size());
    for (const Color32& c : pixels)
        out.push_back(c);
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    std::vector<Color32>& pixels = Expanded();
    // Surplus colours are ignored, and with too few the remaining pixels keep their values.
    size_t n = std::min(colors.size(), pixels.size());
    for (size_t i = 0; i < n; ++i)
        pixels[i] = Color32(colors[i]);
    dirty_ = true;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    std::vector<Color32>& pixels = Expanded();
    size_t n = std::min(colors.size(), pixels.size());
    std::copy(colors.begin(), colors.begin() + static_cast<long>(n), pixels.begin());
    dirty_ = true;
}

void Texture2D::Apply(bool updateMipmaps) {
    dirty_ = true;
}

uint32_t Texture2D::NativeTexture() {
    if (!gl::Available() || width_ == 0 || height_ == 0) return 0;
    // No texture yet, or one from a lost context: a new name is made and both flags are set, so
    // pixels and sampler state are sent again from memory.
    if (tex_ == 0 || gen_ != gl::Generation()) {
        tex_ = 0;
        gen_ = gl::Generation();
        GLuint t = 0;
        glGenTextures(1, &t);
        tex_ = t;
        dirty_ = true;
        samplerDirty_ = true;
    }
    // A pending picture has to be painted before the upload below reads pixels_.
    if (source_) Expanded();
    if (dirty_ || samplerDirty_) {
        // Unit 15 is the renderer's scratch unit for uploads; draws bind their own units afterwards.
        gl::BindTexture(15, tex_);
        if (dirty_) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // A compacted picture stays compact: the upload takes a passing copy.
            std::vector<Color32> passing;
            if (!packed_.empty() &&
                !Inflate(packed_, passing, static_cast<size_t>(width_) * static_cast<size_t>(height_)))
                passing.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_),
                               Color32(0, 0, 0, 0));
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         packed_.empty() ? pixels_.data() : passing.data());
            // The smaller levels are derived from level 0, so they have to follow every upload of
            // it.
            if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
            dirty_ = false;
        }
        if (samplerDirty_) ApplySampler();
    }
    return tex_;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    if (!gl::Available()) return;
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // The area is cut to what fits right of and above the destination: at width 64 and destX 60, a
    // width of 10 becomes 4. Negative destinations are refused below.
    w = std::min(w, width_ - destX);
    h = std::min(h, height_ - destY);
    if (w <= 0 || h <= 0 || destX < 0 || destY < 0) return;
    GLuint fbo = g_activeRT ? g_activeRT->NativeFramebuffer() : gl::ScreenFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    std::vector<Color32> rows(static_cast<size_t>(w * h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    RenderTexture* cur = gl::CurrentTarget();
    // Reading may have switched the read framebuffer, so it is set back to the renderer's current
    // target. GL returns the bottom row first, like the textures, so no flip is needed.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cur ? cur->NativeFramebuffer() : gl::ScreenFramebuffer());
    for (int y = 0; y < h; ++y)
        std::memcpy(&Expanded()[static_cast<size_t>((destY + y) * width_ + destX)],
                    &rows[static_cast<size_t>(y * w)], static_cast<size_t>(w) * 4);
    dirty_ = true;
}

std::shared_ptr<Texture2D> Texture2D::GetDefault(std::string_view name) {
    // Each default is made once and then shared by all callers, so editing one changes it for
    // everybody. std::less<> allows the lookup without building a string.
    static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> defaults;
    auto it = defaults.find(name);
    if (it != defaults.end()) return it->second;
    std::shared_ptr<Texture2D> t;
    if (name == "black")
        t = MakeSolid("black", Color(0, 0, 0, 1));
    else if (name == "gray" || name == "grey")
        t = MakeSolid("gray", Color(0.5f, 0.5f, 0.5f, 1));
    else if (name == "bump")
        t = MakeSolid("bump", Color(0.5f, 0.5f, 1, 1));
    else if (name == "clear")
        t = MakeSolid("clear", Color(0, 0, 0, 0));
    else if (name == "particle")
        t = MakeParticle();
    else if (name == "waterNoise")
        t = MakeWaterNoise();
    else if (name == "distortion")
        t = MakeDistortion();
    else if (name == "white")
        t = MakeSolid("white", Color::white());
    else
        return GetDefault("white");
    defaults.emplace(std::string(name), t);
    return t;
}

// ---- RenderTexture ---------------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits) {
    // At least one pixel each way, since GL can't complete a framebuffer of zero size.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    depth_ = depthBits;
    // Only level 0 gets storage, so ApplySampler must not choose a mipmap filter.
    mipmaps_ = false;
    wrap_ = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    // Keeps the active pointer from outliving its target.
    if (g_activeRT == this) g_activeRT = nullptr;
    Release();
}

// Only notes the wish; EnsureGpu makes the GL objects when they are first used.
bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    if (gl::Available() && gen_ == gl::Generation()) {
        // The target is unbound before its framebuffer goes, so the renderer isn't left drawing
        // into a deleted one.
        if (gl::CurrentTarget() == this) gl::BindTarget(nullptr);
        if (fbo_) {
            GLuint f = fbo_;
            glDeleteFramebuffers(1, &f);
        }
        if (depthRb_) {
            GLuint r = depthRb_;
            glDeleteRenderbuffers(1, &r);
        }
    }
    fbo_ = 0;
    depthRb_ = 0;
    // Comes after the deletes above because it resets gen_, which their check depends on.
    ReleaseGpu();
    created_ = false;
}

RenderTexture* RenderTexture::active() {
    return g_activeRT;
}
// Binds nothing for drawing; it only changes the source of later Texture2D::ReadPixels calls.
void RenderTexture::set_active(RenderTexture* rt) {
    g_activeRT = rt;
}

bool RenderTexture::EnsureGpu() {
    if (!gl::Available()) return false;
    if (!created_) Create();
    // Later calls end here. Past this point the old names are empty or from a lost context, so
    // they are overwritten without a delete.
    if (fbo_ && gen_ == gl::Generation()) return true;
    fbo_ = 0;
    depthRb_ = 0;
    tex_ = 0;
    gen_ = gl::Generation();
    GLuint t = 0, f = 0, r = 0;
    glGenTextures(1, &t);
    tex_ = t;
    gl::BindTexture(15, t);
    // The null pointer reserves storage without contents, which is why the clear below is needed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler();
    glGenFramebuffers(1, &f);
    fbo_ = f;
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
    if (depth_ > 0) {
        glGenRenderbuffers(1, &r);
        depthRb_ = r;
        glBindRenderbuffer(GL_RENDERBUFFER, r);
        // Depth bits come in two steps: 24 or more gives 24, anything from 1 to 23 gives 16. Zero
        // or less makes no depth buffer.
        glRenderbufferStorage(GL_RENDERBUFFER, depth_ >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A new target starts transparent black, as the painting code expects.
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (depth_ > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    RenderTexture* cur = gl::CurrentTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, cur && cur != this ? cur->fbo_ : gl::ScreenFramebuffer());
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture ", width_, "x", height_, ": framebuffer incomplete (", status, ")");
        return false;
    }
    return true;
}

uint32_t RenderTexture::NativeTexture() {
    if (!EnsureGpu()) return 0;
    // Wrap or filter changes made after creation are applied here; a newly made texture already
    // has them.
    if (samplerDirty_) {
        gl::BindTexture(15, tex_);
        ApplySampler();
    }
    return tex_;
}

uint32_t RenderTexture::NativeFramebuffer() {
    return EnsureGpu() ? fbo_ : 0;
}

// Reads the whole target, bottom row first, resizing the output to fit. Returns false, leaving the
// output alone, when the target can't be made ready.
bool RenderTexture::ReadPixels(std::vector<Color32>& out) {
    if (!EnsureGpu()) return false;
    out.resize(static_cast<size_t>(width_ * height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    RenderTexture* cur = gl::CurrentTarget();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cur ? cur->NativeFramebuffer() : gl::ScreenFramebuffer());
    return true;
}

}  // namespace engine
