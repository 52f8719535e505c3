#include "game/builders/FlightTrails.hpp"

#include "engine/core/GameObject.hpp"
#include "game/graphics/FlightTrail.hpp"
#include "game/race/Boat.hpp"

void FlightTrails::Attach(Boat* boat) {
    if (!boat || !boat->graphic) return;
    // In the world, not under the boat: the points stay where the boat passed.
    engine::GameObject* go = engine::GameObject::Create("Flight Trail " + boat->nickname);
    auto* trail = go->AddComponent<FlightTrail>();
    trail->target = boat->graphic;
    trail->offset = engine::Vector3(0, -0.25f, -1.0f);  // the stern, at the water line
    boat->onJump().Add(trail, [trail] { trail->Begin(); });
    boat->onLand().Add(trail, [trail] { trail->End(); });
    boat->onDead().Add(trail, [trail] { trail->End(); });
}
