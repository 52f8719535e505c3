// Materials, property blocks and shader globals (CPU side).
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class MaterialTest : public testing_support::EngineTest {
protected:
    // Shader globals are static state that outlives a test, so they are cleared here to keep one
    // test's values and keywords from reaching the next.
    void TearDown() override {
        Shader::ClearGlobals();
        EngineTest::TearDown();
    }
};

TEST_F(MaterialTest, UnsetValuesReadAsTheShaderDefaults) {
    auto m = Material::Create("Flume/Water");
    ASSERT_EQ(m->shader()->name(), "Flume/Water");
    // The water's inputs, as the level data names them.
    for (const char* name :
         {"_WaterColor", "_WaterTex", "_Tiling", "_IntersectionsColor", "_farColor", "_farColorDistance",
          "_DistTex", "_DistTiling", "_WaterHeight", "_WaterDeep", "_WaterDepth", "_WaterMinAlpha",
          "_BorderColor", "_BorderWidth", "_MoveDirection"})
        EXPECT_TRUE(m->HasProperty(name)) << name;
    EXPECT_FALSE(m->HasProperty("_Nothing"));
    EXPECT_FLOAT_EQ(m->GetFloat("_farColorDistance"), 140.0f);
    // Until this call the value read is the shader's default of 140; the material's own value then
    // hides it.
    m->SetFloat("_farColorDistance", 60);
    EXPECT_FLOAT_EQ(m->GetFloat("_farColorDistance"), 60.0f);
    // A name ending in _ST reads as scale 1 and offset 0 even when nothing declares it, so a
    // texture without tiling data is drawn unscaled.
    EXPECT_EQ(m->GetVector("_Unknown_ST"), Vector4(1, 1, 0, 0)) << "tiling defaults to no scaling";
}

TEST_F(MaterialTest, TextureTilingAndOffsetLiveInTheSTVector) {
    auto m = Material::Create("Flume/Unlit");
    auto tex = Texture2D::Create(4, 4);
    m->set_mainTexture(tex);
    m->SetTextureScale("_MainTex", {2, 3});
    m->set_mainTextureOffset({0, 0.25f});
    EXPECT_EQ(m->mainTexture(), tex);
    // Scale sits in x and y, offset in z and w. Setting the offset after the scale must leave the
    // first two alone, and the _MainTex calls and the mainTexture shortcuts must reach the same
    // vector.
    EXPECT_EQ(m->GetVector("_MainTex_ST"), Vector4(2, 3, 0, 0.25f));
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0, 0.25f));
}

TEST_F(MaterialTest, KeywordsAndCopies) {
    auto m = Material::Create("Flume/Lit");
    m->EnableKeyword("_BACKFACECULLING");
    // Enabling a keyword twice keeps one entry, so a single DisableKeyword is enough to remove it.
    m->EnableKeyword("_BACKFACECULLING");
    EXPECT_EQ(m->shaderKeywords().size(), 1u);
    m->SetColor("_Color", Color::red());
    auto copy = Material::Instantiate(*m);
    EXPECT_EQ(copy->name, "Flume/Lit (Instance)");
    EXPECT_TRUE(copy->IsKeywordEnabled("_BACKFACECULLING"));
    // The copy is changed after it was made and the original is read back, which shows that
    // neither values nor keywords are shared between them.
    copy->SetColor("_Color", Color::blue());
    copy->DisableKeyword("_BACKFACECULLING");
    EXPECT_EQ(m->color(), Color::red());
    EXPECT_TRUE(m->IsKeywordEnabled("_BACKFACECULLING"));
    EXPECT_NE(copy->id(), m->id());
}

TEST_F(MaterialTest, RendererMaterialMakesOneInstanceAndSharedMaterialDoesNot) {
    auto shared = Material::Create("Flume/Lit");
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>();
    // The same material fills both slots, which lets the checks tell a change to slot 0 from a
    // change to the whole list.
    ra->set_sharedMaterials({shared, shared});
    EXPECT_EQ(ra->sharedMaterial(), shared);
    // Asking for material() replaces slot 0 with a private instance and keeps it there; slot 1
    // stays shared until materials() is called, which makes instances for the remaining slots too.
    auto inst = ra->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(ra->material(), inst) << "the same instance on every call";
    EXPECT_EQ(ra->sharedMaterial(), inst) << "the instance is now what it draws";
    EXPECT_EQ(ra->sharedMaterials()[1], shared);
    auto all = ra->materials();
    EXPECT_NE(all[1], shared);
    // A copy of the object shares the instance until it asks for its own.
    GameObject* b = Instantiate(a);
    auto* rb = b->GetComponent<MeshRenderer>();
    EXPECT_EQ(rb->sharedMaterial(), inst);
    // The copied renderer refers to an instance made for another renderer, so material() must make
    // a new one. Otherwise a colour change on the copy would also show on the first object.
    EXPECT_NE(rb->material(), inst);
    ra->set_sharedMaterial(shared);
    EXPECT_EQ(ra->sharedMaterial(), shared);
    // Assigning a shared material drops the earlier instance from the slot, and the next
    // material() call makes an instance again instead of handing out the shared one.
    EXPECT_NE(ra->material(), shared);
}

TEST_F(MaterialTest, PropertyBlocksCopyInAndOut) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock block;
    block.SetColor("_WaterColor", Color(0, 1, 1, 1));
    block.SetVector("_MoveDirection", Vector4(1, 0, 2, 0));
    r->SetPropertyBlock(block);
    block.SetFloat("_WaterDepth", 3);  // later changes need another SetPropertyBlock
    MaterialPropertyBlock out;
    // The renderer took its own copy at SetPropertyBlock, so the depth set on the block afterwards
    // is missing here.
    r->GetPropertyBlock(out);
    EXPECT_TRUE(out.HasProperty("_WaterColor"));
    EXPECT_FALSE(out.HasProperty("_WaterDepth"));
    EXPECT_FALSE(out.HasProperty("_WaterTex")) << "an unset texture stays absent";
    EXPECT_EQ(out.GetVector("_MoveDirection"), Vector4(1, 0, 2, 0));
    // Setting an empty block is the way to remove one: the renderer then reports that it has none.
    r->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(MaterialTest, GlobalsAndPropertyIds) {
    // An id belongs to a name for good, so asking again returns the same number and the number
    // leads back to the name.
    int id = Shader::PropertyToID("_CurvedWorldBendY");
    EXPECT_EQ(Shader::PropertyToID("_CurvedWorldBendY"), id);
    EXPECT_EQ(Shader::IDToName(id), "_CurvedWorldBendY");
    Shader::SetGlobalFloat("_CurvedWorldBendY", -0.6f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvedWorldBendY"), -0.6f);
    // The typed accessor reads the same global, so the two cannot drift apart; once cleared it
    // falls back to 0.
    EXPECT_FLOAT_EQ(CurvedWorld::bendY(), -0.6f);
    Shader::SetGlobalColor("_Tint", Color::green());
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color::green());
    Shader::EnableKeyword("FOG_ON");
    EXPECT_TRUE(Shader::IsKeywordEnabled("FOG_ON"));
    Shader::ClearGlobals();
    EXPECT_FLOAT_EQ(CurvedWorld::bendY(), 0.0f);
    EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
    // An unknown shader name gives null and no substitute, so callers have to check.
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
}

}  // namespace
