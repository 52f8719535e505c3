#pragma once
// The race's layer table and which layer pairs meet: boats ride "Water" and "Floor", hit the walls
// ("Wall", listed by the track so ramp flights can pass them), bounce on 21 and die on 18. A rider's
// ragdoll starts inside its own boat, so ragdolls and boats (live or wrecked) ignore each other; a
// wreck (its hull collider is on the wreck layer from the start) sinks through the water to rest on
// the slide or the sea bed.
class RaceLayers {
public:
    static void Setup();
    static int Water();
    static int Floor();
    static int Wall();
    static int Boat();
    static int Ragdoll();
    // The rider's own collider on a live boat: it meets walls and other boats, never the water.
    static int Rider();
    static constexpr int kWreck = 11;
    static constexpr int kDeadly = 18;
    static constexpr int kBouncing = 21;
};
