#pragma once
// Builds a level from its data file (kind "Level", see LevelData): the root with its Stage, track
// description and start line; per tile of the course the slide piece (the tube, its water film, the
// water surface on "Water" (WaterChannel) and the side walls on "Wall", listed as the track's walls) and the
// background islands left and right; the sea and the slide's supports; the placed objects; the finish
// line; and the player's boat at the start.
#include <string>

#include "game/race/BoatLook.hpp"

namespace engine {
class DataReader;
class GameObject;
}  // namespace engine

struct LevelData;

class LevelBuilder {
public:
    // Share of the tube's arc covered by water (the rest, up to the rims, is wall), in degrees.
    static constexpr float kTubeArc = 230;
    static constexpr float kWaterArc = 150;
    // Metres of slide built behind the course's start, for the camera at the line.
    static constexpr float kLeadIn = 15;
    // The sea lies this far under the lowest point of the slide.
    static constexpr float kSeaDepth = 18;

    // What the scene that composes the race puts on its boats, each dressed through its look when it
    // is set up: the builders know no screens, so the looks come from above. The level's player boat
    // wears `player` (the skins chosen in the shop); the difficulty's bot groups dress their boats with
    // `bot`. Empty: the boats as BoatBuilder dresses them.
    struct Dressing {
        BoatDresser player;
        BoatDresser bot;
    };

    // Null (logged with the file and field) when the data is malformed.
    static engine::GameObject* Build(const engine::DataReader& data, const std::string& name,
                                     const Dressing& dressing = {});
    static engine::GameObject* Build(const LevelData& level, const Dressing& dressing = {});
    // Registers the "Level" resource kind (and the boat's), building with `dressing`; repeating it
    // replaces the dressing.
    static void Register(Dressing dressing = {});
};
