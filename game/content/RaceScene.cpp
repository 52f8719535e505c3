/*
 * Registers the race's content, then creates the stage manager, input and names objects and hands
 * them to the user session. Objects that need data are built inactive, filled and then activated,
 * so their components wake with the data in place.
 */
#include "game/content/RaceScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Resources.hpp"
#include "game/content/LevelBuilder.hpp"
#include "game/content/RaceEffects.hpp"
#include "game/content/RaceMaterials.hpp"
#include "game/content/RiderBuilder.hpp"
#include "game/core/Flags.hpp"
#include "game/core/Names.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/UserInput.hpp"

using engine::GameObject;

namespace {

// Word lists and flags are read once per process; each scene's Names draws from fresh copies.
struct NameAssets {
    TextAsset male, female, last, hobbies;
    std::vector<std::shared_ptr<engine::ui::Sprite>> flags;
};

// The static is filled on the first call and lives until the process ends, so the reference stays
// valid and later scenes read no files.
const NameAssets& Words() {
    static const NameAssets assets = [] {
        NameAssets a;
        a.male = TextAsset::Load("names/male.txt");
        a.female = TextAsset::Load("names/female.txt");
        a.last = TextAsset::Load("names/last.txt");
        a.hobbies = TextAsset::Load("names/hobbies.txt");
        a.flags = Flags::LoadSprites("names/flags.json");
        return a;
    }();
    return assets;
}

}  // namespace

// BuildRaceServices calls this on each run, so whatever is added here must tolerate being
// registered again.
void RegisterRaceContent() {
    RaceMaterials::Register();
    RiderBuilder::RegisterAnimations();
    LevelBuilder::Register();
    RaceEffects::Register();
}

void BuildRaceServices() {
    RegisterRaceContent();
    // May be null when no session exists; the services are still built, but not linked to one.
    HC::Core::User* session = HC::Core::User::instance.get();

    GameObject* stages = GameObject::Create("StageManager");
    stages->SetActive(false);
    auto* manager = stages->AddComponent<HC::Core::StageManager>();
    // Packs go in before activation. If the asset can't be loaded, the error is logged and the
    // manager is still activated, without packs.
    if (auto packs = engine::Resources::LoadAsset("stages.json"))
        manager->LoadPacks(*packs);
    else
        engine::Log::Error("StageManager: no usable stages.json; no level can be played");
    stages->SetActive(true);

    // Needs no data from here, so it is created active straight away.
    auto* input = GameObject::Create("UserInput")->AddComponent<HC::Core::UserInput>();

    GameObject* namesObject = GameObject::Create("Names");
    namesObject->SetActive(false);
    auto* names = namesObject->AddComponent<Names>();
    // Bound by reference; the assignments below copy from it and leave the shared lists unchanged.
    const NameAssets& words = Words();
    names->maleNamesAsset = words.male;
    names->femaleNamesAsset = words.female;
    names->lastNamesAsset = words.last;
    names->hobbies = words.hobbies;
    names->countries = words.flags;
    namesObject->SetActive(true);

    // Runs last, so the session receives services that are already filled and active, replacing
    // the pointers from an earlier build.
    if (session) {
        session->stageManager = manager;
        session->userInput = input;
        session->namesDatabase = names;
    }
}
