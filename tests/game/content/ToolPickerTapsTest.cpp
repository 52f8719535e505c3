// The tools screen as a finger meets it: taps on the start screen's TOOLS, on a tool, on one of its
// skins. A tap on an owned skin wears it, and a tool's picker opened a second time lays its skins out
// where it did the first time (clear of BACK), each skin taking the tap at its centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UITools.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class ToolPickerTapsTest : public testing_support::StartScreenTest {
protected:
    static ui::Button* Named(const Component* root, const std::string& name) {
        for (ui::Button* b : root->GetComponentsInChildren<ui::Button>(false))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    // The first object a touch at `c`'s centre reaches.
    static GameObject* HitAt(const Component* c) {
        ui::PointerEventData probe;
        const Vector3 p = c->transform()->position();
        probe.position = Vector2(p.x, p.y);
        std::vector<ui::RaycastResult> hits;
        ui::EventSystem::current()->RaycastAll(probe, hits);
        return hits.empty() ? nullptr : hits.front().gameObject;
    }
    static bool Within(const GameObject* hit, const Component* c) {
        for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            if (t == c->transform()) return true;
        return false;
    }
    static UIToolHandler* FlagCard(UITools* tools) {
        for (const Ref<UIToolHandler>& h : tools->toolsHandlers())
            if (h && h->toolInfo() && h->toolInfo()->name == "Flag") return h.get();
        return nullptr;
    }
    static std::vector<Vector3> SkinPlaces(UITools* tools) {
        std::vector<Vector3> at;
        for (const Ref<UIToolHandler>& h : tools->toolSkinHandlers())
            at.push_back(h->transform()->localPosition());
        return at;
    }
};

}  // namespace

TEST_F(ToolPickerTapsTest, AnOwnedSkinIsWornByATapAndThePickerOpensInTheSamePlaceEveryTime) {
    UITools* tools = UITools::Live();
    ASSERT_TRUE(tools);
    // A second flag of the player's own, worn: the first one (Classic) is the one to tap back to.
    tools->UnlockSkin("Royal", false);
    tools->SelectSkin("Royal");
    auto* start = UIManager::GetModule<HC::Core::UIStart>();
    ui::Button* open = Named(start, "Tools");
    ASSERT_TRUE(open) << "no TOOLS button on the start screen";
    TapOn(open, 60);
    ASSERT_TRUE(tools->gameObject()->activeInHierarchy()) << "TOOLS opened nothing";
    UIToolHandler* flag = FlagCard(tools);
    ASSERT_TRUE(flag);

    TapOn(flag, 60);
    ASSERT_FALSE(tools->toolSkinHandlers().empty()) << "the flag's picker did not open";
    const std::vector<Vector3> first = SkinPlaces(tools);
    UIToolHandler* classic = tools->toolSkinHandlers()[0].get();
    ASSERT_TRUE(Within(HitAt(classic), classic)) << "a touch on Classic lands elsewhere";
    TapOn(classic, 30);
    EXPECT_EQ(tools->GetTool("Flag")->GetActualInfo()->skinName, "Classic") << "a tap on an owned skin";

    ui::Button* back = Named(tools, "Back");
    ASSERT_TRUE(back);
    TapOn(back, 60);
    TapOn(flag, 60);
    ASSERT_EQ(SkinPlaces(tools).size(), first.size());
    const std::vector<Vector3> again = SkinPlaces(tools);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(again[i].x, first[i].x, 0.5f) << "skin " << i;
        EXPECT_NEAR(again[i].y, first[i].y, 0.5f) << "skin " << i;
    }
    for (const Ref<UIToolHandler>& h : tools->toolSkinHandlers())
        EXPECT_TRUE(Within(HitAt(h.get()), h.get()))
            << h->toolInfo()->toolUpgrades[static_cast<size_t>(h->skinIndex())]->skinName << " lands on "
            << HitAt(h.get())->name << " the second time";
}
