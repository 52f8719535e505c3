#pragma once
// Groups of points on a level where copies of a stored object appear: either when the focus (the
// person's racer, which sets it) comes near (dynamicLoadDistance > 0), or on request (Respawn, for
// groups with distance 0).
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace HC::Core {

class DynamicObjectsEditor : public engine::Behaviour {
public:
    struct DynamicPoint {
        engine::Vector3 point;  // world position
        bool done = false;      // a copy has been made here
    };
    struct DynamicObjectGroup {
        std::vector<DynamicPoint> dynamicPoints;
        // The resource name of the stored object made at each point ("Props/Barrel").
        std::string spawnTemplate;
        engine::Color pointColor;  // for level tools only
        float dynamicLoadDistance = 0;
    };

    // What near groups measure against: the racer the person controls sets itself here. Nothing is
    // made while it is unset or destroyed.
    static inline engine::Ref<engine::Transform> focus;

    int EditGroup = 0;  // for level tools only
    std::vector<DynamicObjectGroup> groups;

    // Makes the copies of near groups whose points lie closer than their distance to the focus.
    void DynamicSpawn();
    // Makes a copy at every point of every on-request group (twice when called twice).
    void Respawn();

    void Update() override { DynamicSpawn(); }
};

}  // namespace HC::Core
