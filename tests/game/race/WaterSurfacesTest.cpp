/*
 * Exercises the code that gives water its look: a setter fills one property block and hands it to
 * the renderers it finds by layer or by material, a switcher swaps a renderer's material and block
 * on entering and leaving water, and a handler picks one material from a list. The tests build
 * small scenes, set the components' public fields, then call the methods directly or run a frame.
 * What they compare is the renderers' shared materials and property blocks, so nothing has to be
 * drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/race/MaterialHandler.hpp"
#include "game/race/WaterArea.hpp"
#include "game/race/WaterMaterialSwitcher.hpp"
#include "game/race/WaterPropertyBlockSetter.hpp"
#include "tests/support/EngineFixture.hpp"

using namespace engine;

namespace {

class WaterSurfacesTest : public testing_support::EngineTest {
protected:
    // Two materials made from the same shader name are still separate objects. The tests compare
    // pointers, so water and foam never count as equal.
    std::shared_ptr<Material> water = Material::Create("Flume/Water");
    std::shared_ptr<Material> foam = Material::Create("Flume/Water");
    std::shared_ptr<Material> plain = Material::Create("Flume/Lit");

    MeshRenderer* Surface(const char* name, int layer, std::vector<std::shared_ptr<Material>> mats) {
        GameObject* go = GameObject::Create(name);
        go->set_layer(layer);
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterials(std::move(mats));
        return r;
    }
    WaterPropertyBlockSetter* Setter() {
        auto* s = GameObject::Create("Water Look")->AddComponent<WaterPropertyBlockSetter>();
        // Without this the setter would apply itself on the first frame. With it off, the test
        // decides when the search and the update happen.
        s->autoInit = false;
        return s;
    }
    // True when the renderer is in the list exactly once. A duplicate gives n = 2 and fails just
    // as a missing entry does.
    static bool Listed(const WaterPropertyBlockSetter& s, Renderer* r) {
        int n = 0;
        for (const auto& ref : s.waterSurfacesRenderers)
            n += ref.get() == r ? 1 : 0;
        return n == 1;
    }
};

}  // namespace

TEST_F(WaterSurfacesTest, SurfacesOnWaterLayersGetTheBlockOthersDoNot) {
    // The three surfaces share one material, so the results can differ only through layer and
    // active state: the wall is on another layer, the hidden one is on the right layer but its
    // object is inactive.
    MeshRenderer* slide = Surface("Slide Water", 4, {water});
    MeshRenderer* wall = Surface("Wall", 10, {water});
    MeshRenderer* hidden = Surface("Hidden", 4, {water});
    hidden->gameObject()->SetActive(false);
    WaterPropertyBlockSetter* s = Setter();
    // A layer mask holds one bit per layer: 1 << 4 is 16 and selects layer 4. The wall on layer 10
    // would need 1 << 10.
    s->waterLayers = LayerMask(1 << 4);
    s->waterColor = Color(0.2f, 0.4f, 0.6f, 1);
    s->InitializeWater();

    EXPECT_EQ(s->waterSurfacesRenderers.size(), 1u);
    EXPECT_TRUE(Listed(*s, slide));
    EXPECT_EQ(slide->propertyBlock().GetColor("_WaterColor"), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_FALSE(wall->HasPropertyBlock());
    EXPECT_FALSE(hidden->HasPropertyBlock());

    // A second search starts from an empty list.
    s->InitializeWater();
    EXPECT_EQ(s->waterSurfacesRenderers.size(), 1u);
}

TEST_F(WaterSurfacesTest, ByMaterialsListsEachRendererOnce) {
    // Both wears two of the listed materials, so a search that added a renderer for each match
    // would list it twice. One matches in its second slot, which shows that the search looks past
    // the first material. None sits on layer 4 but wears no listed material.
    MeshRenderer* both = Surface("Both", 0, {water, foam});
    MeshRenderer* one = Surface("One", 0, {plain, foam});
    MeshRenderer* none = Surface("None", 4, {plain});
    WaterPropertyBlockSetter* s = Setter();
    s->findWaterType = WaterPropertyBlockSetter::FindWaterType::FindByMaterials;
    s->waterMaterials = {water, foam};
    // Runs the search without applying anything, so the assertions are about the list and not
    // about property blocks.
    s->FindWaterRenders();
    EXPECT_EQ(s->waterSurfacesRenderers.size(), 2u);
    EXPECT_TRUE(Listed(*s, both));
    EXPECT_TRUE(Listed(*s, one));
    EXPECT_FALSE(Listed(*s, none));
}

TEST_F(WaterSurfacesTest, BlockCarriesEveryInputInOrderAndTexturesOnlyWhenSet) {
    WaterPropertyBlockSetter* s = Setter();
    // Each number is different, so two inputs written to each other's property would show up
    // below.
    s->waterTile = Vector2(2, 3);
    s->distortionTile = Vector2(4, 5);
    s->moveDirection = Vector2(0.5f, 1.5f);
    s->waterDepthParam = 7;
    s->UpdateWater();
    const MaterialPropertyBlock& b = s->MaterialPropertyBlock();
    // An unset texture has to be absent from the block, not stored as an empty value.
    EXPECT_FALSE(b.HasProperty("_WaterTex"));
    EXPECT_FALSE(b.HasProperty("_DistTex"));
    EXPECT_EQ(b.GetVector("_Tiling"), Vector4(2, 3, 0, 0));
    EXPECT_EQ(b.GetVector("_DistTiling"), Vector4(4, 5, 0, 0));
    // The two-component direction is spread over x and z: (0.5, 1.5) becomes (0.5, 0, 1.5, 0),
    // leaving y at zero.
    EXPECT_EQ(b.GetVector("_MoveDirection"), Vector4(0.5f, 0, 1.5f, 0));
    EXPECT_FLOAT_EQ(b.GetFloat("_WaterDepth"), 7);

    // The textures belong at positions 5 and 6, in the middle of the list. The first update
    // already wrote the other 13 properties, so the second has to build the block afresh; adding
    // to the old one would leave the textures at the end.
    const char* order[] = {"_WaterColor",    "_BorderColor",      "_Tiling",     "_DistTiling",
                           "_MoveDirection", "_WaterTex",         "_DistTex",    "_IntersectionsColor",
                           "_WaterHeight",   "_WaterDeep",        "_WaterDepth", "_WaterMinAlpha",
                           "_BorderWidth",   "_farColorDistance", "_farColor"};
    s->waterTex = Texture2D::whiteTexture();
    s->distortionTex = Texture2D::whiteTexture();
    s->UpdateWater();
    const auto& entries = s->MaterialPropertyBlock().sheet().entries();
    // Must stop the test on a mismatch, because the loop indexes the expected names by the
    // position of the actual entries.
    ASSERT_EQ(entries.size(), std::size(order));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].id, Shader::PropertyToID(order[i])) << order[i];
}

TEST_F(WaterSurfacesTest, WaterPlanesSwitchTogether) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    WaterPropertyBlockSetter* s = Setter();
    // The null entry stands for an empty slot in the list. Both calls have to pass over it and
    // still switch the real objects.
    s->WaterPlanes = {a, b, nullptr};
    s->DisableWater();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    s->EnableWater();
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
}

TEST_F(WaterSurfacesTest, AutoInitAppliesAtTheFirstFrame) {
    MeshRenderer* slide = Surface("Slide Water", 4, {water});
    // Created without the helper, so autoInit keeps its default. The layers are set after the
    // component is added, so the search has to wait for the first frame to see them.
    auto* s = GameObject::Create("Water Look")->AddComponent<WaterPropertyBlockSetter>();
    s->waterLayers = LayerMask(1 << 4);
    Frames(1);
    EXPECT_TRUE(slide->HasPropertyBlock());
}

TEST_F(WaterSurfacesTest, SwitcherWearsTheAreaLookInsideAndItsOwnAfter) {
    WaterPropertyBlockSetter* s = Setter();
    s->waterColor = Color(0, 0, 1, 1);
    s->UpdateWater();

    GameObject* volume = GameObject::Create("Pool");
    // The switcher recognises water by this tag on the collider's object, and the area component
    // on the same object leads it to the setter whose block it borrows.
    volume->tag = "Water";
    auto* trigger = volume->AddComponent<BoxCollider>();
    trigger->set_isTrigger(true);
    volume->AddComponent<WaterArea>()->waterProperties = s;
    GameObject* untagged = GameObject::Create("Not water");
    untagged->set_layer(4);  // the layer named "Water" is not the tag
    auto* other = untagged->AddComponent<BoxCollider>();
    untagged->AddComponent<WaterArea>()->waterProperties = s;

    GameObject* wreck = GameObject::Create("Wreck");
    // Kept inactive while the renderer, its own block and both materials are put in place, so that
    // the switcher wakes with everything set and can remember the block the renderer has at that
    // moment.
    wreck->SetActive(false);
    auto* r = wreck->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(plain);
    MaterialPropertyBlock own;
    own.SetColor("_Color", Color(1, 0, 0, 1));
    r->SetPropertyBlock(own);
    auto* sw = wreck->AddComponent<WaterMaterialSwitcher>(r);
    sw->waterMaterial = water;
    sw->diffuseMaterial = foam;
    wreck->SetActive(true);
    // Later changes to the renderer's block do not change what it returns to.
    r->SetPropertyBlock(MaterialPropertyBlock());

    // The trigger callbacks are called directly, so no bodies have to move or overlap. This first
    // collider has an area but not the tag, and the material must stay as it was.
    sw->OnTriggerEnter(other);
    EXPECT_EQ(r->sharedMaterial(), plain);
    sw->OnTriggerEnter(trigger);
    EXPECT_EQ(r->sharedMaterial(), water);
    EXPECT_EQ(r->propertyBlock().GetColor("_WaterColor"), Color(0, 0, 1, 1));
    sw->OnTriggerExit(trigger);
    // Leaving puts on diffuseMaterial, which is foam here, not the plain material worn before
    // entering. The three materials differ so that this can be seen.
    EXPECT_EQ(r->sharedMaterial(), foam);
    EXPECT_EQ(r->propertyBlock().GetColor("_Color"), Color(1, 0, 0, 1));
    // The remembered block replaces the water block as a whole. Merging the two would leave
    // _WaterColor behind.
    EXPECT_FALSE(r->propertyBlock().HasProperty("_WaterColor"));
}

TEST_F(WaterSurfacesTest, MaterialHandlerPicksEveryChoiceAndOnlyThose) {
    std::vector<std::shared_ptr<Material>> choices = {water, foam, plain};
    int seen[3] = {0, 0, 0};
    // An even pick gives about 20 of 60 draws to each material, so asking for more than 5 leaves
    // wide room for chance.
    for (int i = 0; i < 60; ++i) {
        GameObject* go = GameObject::Create("Island");
        auto* r = go->AddComponent<MeshRenderer>();
        // The material is read straight after this call with no frame in between, so the pick has
        // to happen while the component is being added.
        go->AddComponent<MaterialHandler>(r, choices);
        auto it = std::find(choices.begin(), choices.end(), r->sharedMaterial());
        // Stops before the count below: an unknown material would give index 3, past the end of
        // seen.
        ASSERT_NE(it, choices.end());
        ++seen[it - choices.begin()];
    }
    for (int n : seen)
        EXPECT_GT(n, 5);
    // With nothing to choose from the renderer keeps its material.
    GameObject* go = GameObject::Create("Bare");
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(plain);
    go->AddComponent<MaterialHandler>(r, std::vector<std::shared_ptr<Material>>{});
    EXPECT_EQ(r->sharedMaterial(), plain);
}
