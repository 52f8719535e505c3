// What the comfort switches change in the built game: the colour-blind-safe obstacles (saw teeth on
// the deadly blocks, rings round the bouncers, nothing added to their colliders), thinner particle
// effects with reduced motion, and the switches' rows in the settings panel.
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/builders/LevelBuilder.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UISettings.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

// Builds the same content with a comfort switch off and on and compares the two results. The
// switches are shared static state in ComfortSettings, and a test sets one before it builds
// whatever should react to it. Obstacles and Look serve the first test, which turns a small level
// into plain counts. The particle test styles fresh systems under both settings, and the panel
// test works the toggles of the loaded game scene and reads the switches back.
class ComfortLookTest : public testing_support::RaceRunTest {
protected:
    static GameObject* Obstacles() {
        RegisterRaceContent();
        // One obstacle of each marked kind, so a tally by name should come out as 0 or 1.
        auto data = DataReader::FromString(
            R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [{"type": "straight", "length": 60}]},
                "start": {"at": 4}, "finish": {"at": 50}, "objects": [
                {"kind": "deadly", "at": 14, "x": -1.6}, {"kind": "bouncer", "at": 14, "x": 1.7}]})",
            "Comfort level.json");
        // Data that did not parse becomes a null level, which the test's ASSERT_TRUE stops on
        // before Look can walk it.
        return data ? LevelBuilder::Build(*data, "Stages/Comfort") : nullptr;
    }
    struct Found {
        int deadly = 0, bouncers = 0, teeth = 0, rings = 0, colliders = 0;
    };
    static Found Look(GameObject* level) {
        Found f;
        for (Transform* t : level->GetComponentsInChildren<Transform>(true)) {
            const std::string& n = t->gameObject()->name;
            f.deadly += n == "Deadly";
            f.bouncers += n == "Bouncer";
            f.teeth += n == "Teeth";
            f.rings += n == "Rings";
            // Counted from the obstacle downwards: the track's own colliders stay out, while a
            // tooth or ring hung under the obstacle with a collider would raise the sum.
            if (n == "Deadly" || n == "Bouncer")
                f.colliders += static_cast<int>(t->GetComponentsInChildren<Collider>(true).size());
        }
        return f;
    }
};

}  // namespace

TEST_F(ComfortLookTest, ColourBlindSafeObstaclesAddShapesNotColliders) {
    GameObject* plain = Obstacles();
    ASSERT_TRUE(plain);
    const Found standard = Look(plain);
    // The counts in standard are copied values, so they outlast the level they came from.
    SceneManager::UnloadAll();
    ComfortSettings::Set(ComfortSettings::Switch::ColourBlindSafe, true);
    GameObject* safe = Obstacles();
    ASSERT_TRUE(safe);
    const Found marked = Look(safe);
    EXPECT_EQ(standard.deadly, 1);
    EXPECT_EQ(standard.bouncers, 1);
    // Counts cannot be negative, so a sum of 0 means neither shape is there.
    EXPECT_EQ(standard.teeth + standard.rings, 0);
    EXPECT_EQ(marked.teeth, 1);
    EXPECT_EQ(marked.rings, 1);
    EXPECT_EQ(marked.colliders, standard.colliders) << "the shapes are only seen, never hit";
}

TEST_F(ComfortLookTest, ReducedMotionThinsTheEffectsOut) {
    struct Made {
        float rate;
        int max;
        float burst;
    };
    auto make = [](bool reduced, void (*look)(ParticleSystem*)) {
        // Set before look runs, because look writes the thinned numbers into the system.
        ComfortSettings::Set(ComfortSettings::Switch::ReducedMotion, reduced);
        auto* fx = GameObject::Create("Effect")->AddComponent<ParticleSystem>();
        look(fx);
        // An effect without bursts reports 0, and its burst check then compares 0 with 0.
        return Made{fx->emission.rateOverTime.constantMax, fx->main.maxParticles,
                    fx->emission.bursts.empty() ? 0.0f : fx->emission.bursts[0].count.constantMax};
    };
    for (void (*look)(ParticleSystem*) : {&RaceEffects::Wake, &RaceEffects::Splash, &RaceEffects::Idle}) {
        // The declarations run left to right, and each call sets the switch itself, so the reduced
        // setting left by one effect does not leak into the next one's usual numbers.
        const Made usual = make(false, look), calm = make(true, look);
        EXPECT_LT(calm.max, usual.max);
        EXPECT_FLOAT_EQ(calm.rate, usual.rate * ComfortSettings::kReducedParticleShare);
        EXPECT_FLOAT_EQ(calm.burst, usual.burst * ComfortSettings::kReducedParticleShare);
    }
}

TEST_F(ComfortLookTest, TheSettingsPanelShowsAndFlipsTheSwitches) {
    testing_support::ResetGameScenes();
    // Turned on before the scene loads, so the rows are met in both positions: this one on, the
    // colour-blind one off.
    ComfortSettings::Set(ComfortSettings::Switch::ReducedMotion, true);
    testing_support::LoadGameScene();
    HeadlessDriver().Run(5);
    auto* settings = UIManager::GetModule<UISettings>();
    ASSERT_TRUE(settings);
    settings->InitializeSettings();
    int found = 0;
    for (const UISettings::Row& row : settings->rows()) {
        for (auto s : {ComfortSettings::Switch::Ghost, ComfortSettings::Switch::ReducedMotion,
                       ComfortSettings::Switch::ColourBlindSafe}) {
            if (row.name != ComfortSettings::KeyOf(s)) continue;
            ++found;
            ASSERT_TRUE(row.toggle);
            EXPECT_EQ(row.toggle->isOn(), ComfortSettings::Get(s)) << row.name;
            // Flipping the toggle has to write through to the stored switch, which the next check
            // reads back.
            row.toggle->set_isOn(!row.toggle->isOn());
            EXPECT_EQ(ComfortSettings::Get(s), row.toggle->isOn()) << row.name;
        }
    }
    // Without this count a panel lacking the rows would pass, since the checks in the loop would
    // not run.
    EXPECT_EQ(found, 3);
    // Each switch ends opposite to where it began: reduced motion and the ghost went from on to
    // off, colour-blind-safe from off to on.
    EXPECT_FALSE(ComfortSettings::reducedMotion());
    EXPECT_FALSE(ComfortSettings::ghost());
    EXPECT_TRUE(ComfortSettings::colourBlindSafe());
    testing_support::ClearGameScenes();
}
