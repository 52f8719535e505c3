#pragma once
// The shop's skins as models of our own: hull shapes in two colours for the boat, two-colour suits for
// the rider, helmet shapes in a shell and an accent colour. One description (SkinLook) gives the model
// shown in the shop (preview and icon) and what the skin changes on the player's boat in the race.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/platform/DataReader.hpp"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

class Boat;

struct SkinLook {
    // What the skin dresses.
    enum class Part { Hull, Suit, Helmet };
    Part part = Part::Hull;
    // Hull: raft, canoe, speedboat, ring, banana, duck, catamaran, log, shark.
    // Helmet: dome, cap, horns, crest, antenna, crown, bunny, propeller. Suits have no shape.
    std::string shape;
    // Hull body and trim; suit shirt and trousers; helmet shell and accent.
    engine::Color main = engine::Color::white();
    engine::Color accent = engine::Color::white();
    // The name its materials are registered under.
    std::string name;
};

class SkinModels {
public:
    static const std::vector<std::string>& HullShapes();
    static const std::vector<std::string>& HelmetShapes();

    // A skin's model description from the catalogue ({"shape": .., "main": "#..", "accent": "#.."}),
    // every problem reported with the file and field; nullopt when it names no known shape.
    static std::optional<SkinLook> Read(const engine::DataReader& model, SkinLook::Part part,
                                        const std::string& name);

    // Hull: sub-mesh 0 the body, 1 the trim. Helmet: 0 the visor, 1 the shell, 2 the accent.
    static std::shared_ptr<engine::Mesh> HullMesh(const std::string& shape);
    static std::shared_ptr<engine::Mesh> HelmetMesh(const std::string& shape);
    static std::vector<std::shared_ptr<engine::Material>> Materials(const SkinLook& look);

    // A fresh model of the skin under `parent` (null: the scene root): a root with one child, the
    // model itself, for the shop's preview and icons. The caller owns it.
    static engine::GameObject* BuildModel(const SkinLook& look, engine::Transform* parent);

    // Puts the skin on a built boat: the hull (and its wreck shape), the rider's suit on both bodies and
    // the first-person hands, or the helmet on both heads.
    static void Dress(Boat* boat, const SkinLook& look);
};
