#pragma once
// Puts a level's water look on its slide: a WaterPropertyBlockSetter under the level root that finds
// the surfaces wearing the slide's water material when the level starts and gives them the level's
// colours, flow and foam.
#include "game/levels/LevelData.hpp"

namespace engine {
class GameObject;
}
class WaterPropertyBlockSetter;

class WaterLook {
public:
    static WaterPropertyBlockSetter* Attach(engine::GameObject* levelRoot, const LevelWater& water);
};
