/*
 * Turns a data entry into a group of bot boats under one root. For each item of "bots" it fills in
 * BoatBuilder options, has the boat built, then adds an AIBoat and links the two both ways. The
 * AIManager goes on the root after that loop. The group's drag and dressing are shared by its
 * boats.
 */
#include "game/builders/BotsPreset.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"
#include "game/ai/AIBoat.hpp"
#include "game/ai/AIManager.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

namespace {

GameObject* BuildBotsPreset(const DataReader& data, const std::string& name, const BoatDresser& dress) {
    GameObject* root = GameObject::Create(data.GetString("name", name, DataReader::Optional));
    root->transform()->set_position(data.GetVector3("position", {}, DataReader::Optional));
    root->transform()->set_rotation(Quaternion::Euler(data.GetVector3("rotation", {}, DataReader::Optional)));
    // The group's hulls: a slicker one (less drag) carries a bot's throttle to a higher top speed.
    float drag = data.GetFloat("drag", BoatBuilder::kDrag, DataReader::Optional);
    // Written as a negated range so that a NaN fails it too. A bad value is reported and replaced,
    // and the group is still built.
    if (!(drag > 0.1f && drag <= 10)) {
        data.Report("drag", "should be between 0.1 and 10, using " + std::to_string(BoatBuilder::kDrag));
        drag = BoatBuilder::kDrag;
    }
    for (const DataReader& bot : data.Items("bots")) {
        BoatBuilder::Options o;
        o.drag = drag;
        o.name = bot.GetString("name", "Bot", DataReader::Optional);
        o.isBot = true;
        o.look = bot.GetString("skin", "Red");
        o.dress = dress;
        o.parent = root->transform();
        // The data gives places relative to the group while BoatBuilder sets world positions, so
        // the root has to be placed before this.
        o.position = root->transform()->TransformPoint(bot.GetVector3("position", {}));
        o.rotation = root->transform()->rotation();
        Boat* boat = BoatBuilder::Build(o);
        if (!boat) {
            bot.Report("", "the bot boat could not be built");
            continue;
        }
        AIBoat* driver = boat->gameObject()->AddComponent<AIBoat>();
        driver->host = boat;
        driver->SpawnPlacement = bot.GetVector2("SpawnPlacement", {0, 0}, DataReader::Optional);
        boat->AIBehaviour = driver;
    }
    // Created last so it finds the bots just built.
    root->AddComponent<AIManager>();
    return root;
}

}  // namespace

void RegisterBotsPreset(const LevelBuilder::Dressing& dressing) {
    Resources::RegisterBuilder("BotsPreset",
                               [dress = dressing.bot](const DataReader& data, const std::string& name) {
                                   return BuildBotsPreset(data, name, dress);
                               });
}
