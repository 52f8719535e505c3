#pragma once
// The boat: a root with a rigid body (rotations frozen, no built-in gravity while alive, drag that
// bounds the top speed) and a sphere collider; the steering pivot rotateAxis and, under it, graphic
// (tilted to the water) carrying the hull, the rider and its ragdoll copy, the first-person hands, the
// ground probe point and the wake, splash and waiting effects; a name plate for bots. Registered as
// the resource kind "Boat": {"kind": "Boat", "bot": true, "look": "Red"}.
#include <string>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "game/race/BoatLook.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Boat;
class GhostBoat;

class BoatBuilder {
public:
    struct Options {
        std::string name = "Boat";
        bool isBot = false;
        // Colours it is built in: "Player" or a bot look ("Red", "Orange", ...).
        std::string look = "Player";
        // What it wears, put on when the boat is set up: none keeps the colours above; a bot with none
        // draws one of the settings' bot looks (BoatLook::SetColors).
        BoatDresser dress;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Transform* parent = nullptr;
        // The hull's drag, which bounds its top speed (see kDrag); a bot group may give its boats
        // another.
        float drag = kDrag;
    };

    // Body tuning: drag d bounds a boat pushed by v per step near v / (d * step).
    static constexpr float kDrag = 1.25f;
    static constexpr float kMass = 1.0f;
    static constexpr float kSphereRadius = 0.5f;

    static Boat* Build(const Options& options);
    // The ghost of the player's best run: the hull and a rider in see-through player colours, with
    // no body and no colliders, on a layer no probe looks at. Hidden until the race finds a run.
    static GhostBoat* BuildGhost();
    // Registers the "Boat" resource kind (and the rider's animations); harmless to repeat.
    static void Register();
};
