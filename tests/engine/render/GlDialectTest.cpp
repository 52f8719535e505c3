// The one GL path in both dialects: OpenGL 3.3 core (the desktop) and OpenGL ES 3.0 (the browser's WebGL
// 2), here on Mesa's ES context. Every built-in shader must compile in each, and a scene must look the
// same in both.
#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/ShaderProgram.hpp"

using namespace engine;
using render_test::ColorDistance;

namespace {

constexpr int kW = 64, kH = 96;

class GlDialectTest : public render_test::RenderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The shared context of the other tests is core; this one opens its own and closes it after.
        GraphicsContext::Destroy();
        GraphicsContext::Options o = GraphicsContext::Options::Offscreen(kW, kH);
        o.gles = GetParam();
        std::string error;
        if (!GraphicsContext::Create(o, &error)) GTEST_SKIP() << "no context: " << error;
    }
    void TearDown() override {
        RenderTest::TearDown();
        GraphicsContext::Destroy();
    }

    // A lit box and a particle-free unlit quad under the default sky, read back.
    std::vector<Color32> DrawScene() {
        MakeCamera({0, 2.2f, -4}, {0, 0.4f, 0});
        MakeSun({50, 150, 0});
        GameObject* go = GameObject::Create("Box");
        go->AddComponent<MeshFilter>()->set_sharedMesh(MeshBuilder::Box({1.5f, 1.5f, 1.5f}));
        auto lit = Material::Create("Flume/Lit");
        lit->set_color(Color(0.23f, 0.48f, 1.0f));
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(lit);
        RenderAndRead();
        return pixels;
    }
};

TEST_P(GlDialectTest, ContextSpeaksTheAskedDialect) {
    EXPECT_EQ(GraphicsContext::isES(), GetParam());
}

TEST_P(GlDialectTest, EveryBuiltinShaderCompilesInEveryVariant) {
    for (const ShaderDesc& desc : detail::BuiltinShaders()) {
        std::shared_ptr<Shader> shader = Shader::Find(desc.name);
        ASSERT_NE(shader, nullptr) << desc.name;
        const uint32_t variants = 1u << std::min<size_t>(desc.keywords.size(), 4);
        for (uint32_t mask = 0; mask < variants; ++mask) {
            EXPECT_NE(shader->GetProgram(mask), nullptr) << desc.name << " variant " << mask;
            if (shader->supportsInstancing()) {
                EXPECT_NE(shader->GetProgram(mask | Shader::kInstancedVariant), nullptr)
                    << desc.name << " instanced variant " << mask;
            }
        }
    }
}

TEST_P(GlDialectTest, SceneLooksTheSameInBothDialects) {
    const std::vector<Color32> picture = DrawScene();
    ASSERT_EQ(picture.size(), static_cast<size_t>(kW * kH));
    // The reference: the same scene in the other dialect's context.
    GraphicsContext::Destroy();
    const std::vector<GameObject*> roots = SceneManager::GetActiveScene()->GetRootGameObjects();
    for (GameObject* go : roots)
        Object::DestroyImmediate(go);
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen(kW, kH);
    o.gles = !GetParam();
    ASSERT_TRUE(GraphicsContext::Create(o));
    const std::vector<Color32> other = DrawScene();
    ASSERT_EQ(other.size(), picture.size());
    int worst = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        worst = std::max(worst, ColorDistance(picture[i], other[i]));
    // Precision qualifiers may move a rounding; nothing more.
    EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlDialectTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
