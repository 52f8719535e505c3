#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/graphics/DecalsManager.hpp"
#include "game/graphics/SlideMarks.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// The one test that draws opens a context; it is closed once every test has run.
class ContextEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GraphicsContext::Destroy(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);

class DecalsTest : public testing_support::EngineTest {
protected:
    DecalsManager* decals = nullptr;
    std::shared_ptr<Material> paintable;

    void SetUp() override {
        EngineTest::SetUp();
        decals = GameObject::Create("Decals")->AddComponent<DecalsManager>();
        paintable = Material::Create("Flume/LitDecalable");
    }

    // A quad of `size` metres facing -z at `at`, wearing the shared paintable material.
    Renderer* Quad(const std::string& name, float size, Vector3 at = Vector3::zero()) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(at);
        go->AddComponent<MeshFilter>()->set_sharedMesh(MeshBuilder::Quad(size, size));
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(paintable);
        return r;
    }

    std::shared_ptr<RenderTexture> Paint(Renderer* r, Color c = Color(1, 0, 0, 1)) {
        return decals->RenderDecal(r, Texture2D::whiteTexture(),
                                   r->transform()->position() - Vector3(0, 0, 1), Quaternion::identity(), c,
                                   Vector2(0.25f, 0.25f), 2, false, false, false);
    }
};

TEST_F(DecalsTest, PaintTextureSideFollowsTheBounds) {
    struct Case {
        float halfExtentLength;
        int side;
    } cases[] = {{0.5f, 128}, {0.3f, 128}, {0.25f, 64}, {0.01f, 16}, {0, 16}, {40, 4096}};
    for (const Case& c : cases) {
        Bounds b(Vector3::zero(), Vector3(2 * c.halfExtentLength, 0, 0));
        EXPECT_EQ(DecalsManager::PaintTextureSide(b, 256), c.side) << c.halfExtentLength;
    }
}

TEST_F(DecalsTest, APaintedRendererGetsItsOwnMaterialAndTexture) {
    Renderer* a = Quad("A", 0.7071f);
    Renderer* b = Quad("B", 0.7071f, Vector3(5, 0, 0));
    auto texture = Paint(a);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 128) << "half-extents (0.35, 0.35, 0) at 256 texels a metre";
    ASSERT_EQ(decals->cache().size(), 1u);
    EXPECT_NEAR(decals->memoryInUsage, 128 * 128 * 4 / 1e6f, 1e-6f);
    EXPECT_NE(a->sharedMaterials()[0], paintable) << "the paint must not show on the other quad";
    EXPECT_EQ(a->sharedMaterials()[0]->GetTexture("_DecalColorMap"), texture);
    EXPECT_EQ(b->sharedMaterials()[0], paintable);
    EXPECT_FALSE(std::dynamic_pointer_cast<RenderTexture>(paintable->GetTexture("_DecalColorMap")));

    // A second decal reuses the texture and refreshes the entry's time.
    Frames(30);
    EXPECT_EQ(Paint(a), texture);
    EXPECT_EQ(decals->cache().size(), 1u);
    EXPECT_GT(decals->cache()[0].lastUse, 0.4f);

    // An object without a decalable material takes nothing.
    Renderer* plain = Quad("Plain", 1);
    plain->set_sharedMaterial(Material::Create("Flume/Lit"));
    EXPECT_FALSE(Paint(plain));
    EXPECT_EQ(decals->cache().size(), 1u);
}

TEST_F(DecalsTest, OverBudgetTheOldestGoFirstAndDestroyedRenderersAreForgotten) {
    Renderer* first = Quad("First", 0.7071f);
    Renderer* second = Quad("Second", 0.7071f, Vector3(3, 0, 0));
    Paint(first);
    Paint(second);  // the same frame: the same time as the first
    Frames(10);
    Renderer* third = Quad("Third", 0.7071f, Vector3(6, 0, 0));
    Paint(third);
    ASSERT_EQ(decals->cache().size(), 3u);
    const float one = 128 * 128 * 4 / 1e6f;
    decals->memoryBudget = one * 1.5f;
    decals->CleanUp();
    // Two go: of the two equally old, the one painted first, then the other.
    ASSERT_EQ(decals->cache().size(), 1u);
    EXPECT_EQ(decals->cache()[0].renderer.get(), third);
    EXPECT_FALSE(first->sharedMaterials()[0]->GetTexture("_DecalColorMap"));
    EXPECT_NEAR(decals->memoryInUsage, one, 1e-5f);

    decals->memoryBudget = 512;
    Paint(first);
    Object::DestroyImmediate(third->gameObject());
    decals->CleanUp();
    ASSERT_EQ(decals->cache().size(), 1u);
    EXPECT_EQ(decals->cache()[0].renderer.get(), first);

    // A new texture makes its room first: with room for two, the third paint releases the oldest at once
    // and paints over its texture (the same size).
    Renderer* fourth = Quad("Fourth", 0.7071f, Vector3(9, 0, 0));
    Renderer* fifth = Quad("Fifth", 0.7071f, Vector3(12, 0, 0));
    decals->memoryBudget = one * 2.5f;
    Frames(5);
    auto firstTexture = decals->cache()[0].texture;
    Paint(fourth);
    Frames(5);
    EXPECT_EQ(Paint(fifth), firstTexture);
    ASSERT_EQ(decals->cache().size(), 2u);
    EXPECT_EQ(decals->cache()[0].renderer.get(), fourth);
    EXPECT_EQ(decals->cache()[1].renderer.get(), fifth);
    EXPECT_FALSE(first->sharedMaterials()[0]->GetTexture("_DecalColorMap"));
    EXPECT_EQ(fifth->sharedMaterials()[0]->GetTexture("_DecalColorMap"), firstTexture);
    EXPECT_NEAR(decals->memoryInUsage, 2 * one, 1e-5f);
    Object::DestroyImmediate(fourth->gameObject());
    Object::DestroyImmediate(fifth->gameObject());
    firstTexture.reset();

    // The clean-up also runs on its own every eight seconds of game time.
    Object::DestroyImmediate(first->gameObject());
    Frames(static_cast<int>(DecalsManager::kCleanupSeconds * 60) + 5);
    EXPECT_TRUE(decals->cache().empty());
    EXPECT_NEAR(decals->memoryInUsage, 0, 1e-6f);
}

TEST_F(DecalsTest, ASecondManagerRemovesItselfAndClearEmptiesEverything) {
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<DecalsManager>();
    Frames(1);
    EXPECT_EQ(DecalsManager::instance.get(), decals);
    EXPECT_FALSE(FindObjectsOfType<DecalsManager>().size() > 1);
    Renderer* r = Quad("Q", 1);
    Paint(r);
    decals->ClearDecalMaps();
    EXPECT_TRUE(decals->cache().empty());
    EXPECT_EQ(decals->memoryInUsage, 0.0f);
    EXPECT_FALSE(r->sharedMaterials()[0]->GetTexture("_DecalColorMap"));
}

// With a display: the decal's colour lands in the paint texture where the projector's box meets the quad,
// and nowhere else.
TEST_F(DecalsTest, PaintLandsWhereTheProjectorPoints) {
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen(64, 64);
    std::string error;
    if (!GraphicsContext::exists() && !GraphicsContext::Create(o, &error)) GTEST_SKIP() << error;
    decals->texelsPerMeter = 90;  // half-extent length 0.707 * 90 = 64
    Renderer* quad = Quad("Quad", 1);
    // The quad spans -0.5 .. 0.5; the projector looks at its left half from in front.
    auto texture =
        decals->RenderDecal(quad, Texture2D::whiteTexture(), Vector3(-0.25f, 0, -1), Quaternion::identity(),
                            Color(0, 1, 0, 1), Vector2(0.2f, 0.2f), 2, false, false, false);
    ASSERT_TRUE(texture);
    std::vector<Color32> px;
    ASSERT_TRUE(texture->ReadPixels(px));
    const int n = texture->width();
    auto at = [&](float u, float v) {
        return px[static_cast<size_t>(static_cast<int>(v * n) * n + static_cast<int>(u * n))];
    };
    EXPECT_EQ(at(0.25f, 0.5f).g, 255) << "under the projector";
    EXPECT_EQ(at(0.25f, 0.5f).a, 255);
    EXPECT_EQ(at(0.75f, 0.5f).a, 0) << "the other half stays clear";
    EXPECT_EQ(at(0.25f, 0.9f).a, 0) << "outside the box";
    decals->ClearDecalMaps();
}

}  // namespace
