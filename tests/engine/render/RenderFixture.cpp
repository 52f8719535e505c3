/*
 * Shares one offscreen GL context among the drawing tests and reads back what they draw.
 * UseContext comes first and goes through EnsureContext; RenderAndRead then runs a frame and fills
 * the pixel buffer that Pixel and Dump read. Render settings and shader globals are static, so
 * they are reset both before and after a test to stop one test's values reaching the next.
 */
#include "RenderFixture.hpp"

#include <cstdlib>
#include <string>

#include "engine/platform/Screen.hpp"
#include "engine/render/Texture.hpp"

using namespace engine;

namespace render_test {
namespace {
// Closes the context once every test has run, while the driver is still loaded.
class ContextEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GraphicsContext::Destroy(); }
};
// GoogleTest owns and deletes the environment; the variable exists so that the registration runs
// during static initialisation.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);
}  // namespace

bool EnsureContext(int w, int h) {
    if (GraphicsContext::exists() && Screen::width() == w && Screen::height() == h) return true;
    GraphicsContext::Destroy();
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen(w, h);
    std::string error;
    if (!GraphicsContext::Create(o, &error)) {
        ADD_FAILURE() << "no offscreen GL context: " << error;
        return false;
    }
    return true;
}

void RenderTest::SetUp() {
    EngineTest::SetUp();
    RenderSettings::Reset();
    Shader::ClearGlobals();
}

void RenderTest::TearDown() {
    EngineTest::TearDown();
    RenderSettings::Reset();
    Shader::ClearGlobals();
}

void RenderTest::UseContext(int w, int h) {
    if (!EnsureContext(w, h)) GTEST_SKIP() << "no GL";
}

Camera* RenderTest::MakeCamera(Vector3 position, Vector3 target) {
    GameObject* go = GameObject::Create("Camera");
    go->tag = "MainCamera";
    go->transform()->set_position(position);
    go->transform()->LookAt(target);
    return go->AddComponent<Camera>();
}

Light* RenderTest::MakeSun(Vector3 euler, float intensity) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->set_eulerAngles(euler);
    Light* l = go->AddComponent<Light>();
    l->intensity = intensity;
    return l;
}

void RenderTest::RenderAndRead() {
    Frames(1);
    ASSERT_TRUE(Graphics::ReadScreenPixels(pixels, width, height));
}

Color32 RenderTest::Pixel(int x, int y) const {
    // Rows run upwards from the bottom, and nothing is range-checked: in a picture 64 wide, (5,
    // 16) is index 16 * 64 + 5 = 1029.
    return pixels[static_cast<size_t>(y * width + x)];
}

void RenderTest::Dump(const char* name) const {
    const char* dir = std::getenv("FLUME_TEST_PNG_DIR");
    if (!dir || pixels.empty()) return;
    Texture2D t(width, height, false);
    std::vector<Color32> px = pixels;
    // Opaque alpha goes on the copy, so tests still see the alpha that was read.
    for (auto& c : px)
        c.a = 255;
    t.SetPixels32(px);
    t.SavePNG(std::string(dir) + "/" + name + ".png");
}

int ColorDistance(Color32 a, Color32 b) {
    // The channels promote to int before subtracting, so differences can be negative. Alpha is not
    // compared.
    int d = std::abs(a.r - b.r);
    d = std::max(d, std::abs(a.g - b.g));
    d = std::max(d, std::abs(a.b - b.b));
    return d;
}

}  // namespace render_test
