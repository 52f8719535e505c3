/*
 * Turns a SkinLook into meshes and materials, either as a standalone shop model or on a boat that
 * is already built. Read makes the look from catalogue data; BuildModel and Dress then both draw
 * on HullMesh or HelmetMesh and on Materials, so the shop and the race show the same skin. Meshes
 * are put together from primitives the first time a shape is asked for and kept in two maps. The
 * sub-mesh numbers used while building must keep the order in which Materials lists its entries,
 * or colours land on the wrong parts.
 */
#include "game/builders/SkinModels.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/builders/MeshAssembler.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/builders/RiderBuilder.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/Ragdoll.hpp"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Matrix4x4;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Scale acts first, in the primitive's own axes, then the turn, then the move to p.
Matrix4x4 At(Vector3 p, Vector3 euler = {}, Vector3 scale = Vector3::one()) {
    return Matrix4x4::TRS(p, Quaternion::Euler(euler), scale);
}

// A capsule lying along the boat (+z): w and h scale its width and height, length is its full length.
void Tube(MeshAssembler& m, float radius, float length, Vector3 at, float w, float h, int sub,
          Vector3 tilt = {}) {
    // The 90 degree turn about x lays the capsule's y axis along z and stands its z axis upright,
    // which is why h goes in the z scale and the length keeps a scale of 1. A negative tilt lifts
    // the front end: -28 gives a turn of 62 degrees, so the capsule's axis points forward and up.
    m.Add(*MeshBuilder::Capsule(radius, length, 12), At(at, Vector3(90, 0, 0) + tilt, Vector3(w, 1, h)), sub);
}

// Sub-mesh 0 takes the main colour and 1 the accent. A name that matches no branch ends up as the
// raft, so callers that care must check it first, as Read does.
std::shared_ptr<engine::Mesh> BuildHull(const std::string& shape) {
    MeshAssembler m(2);
    if (shape == "canoe") {
        Tube(m, 0.32f, 2.1f, {0, 0.14f, 0}, 0.85f, 0.55f, 0);
        // The inset is squashed almost flat and set to break just through the hull: the hull's top
        // is at 0.14 + 0.32 * 0.55 = 0.316 and the inset's at 0.3 + 0.26 * 0.08 = 0.321. Lower it
        // by a centimetre and it vanishes inside.
        Tube(m, 0.26f, 1.7f, {0, 0.3f, 0}, 0.95f, 0.08f, 1);
        m.Add(*MeshBuilder::Box({0.42f, 0.06f, 0.26f}), At({0, 0.24f, -0.3f}), 1);
    } else if (shape == "speedboat") {
        m.Add(*MeshBuilder::Box({0.86f, 0.3f, 1.3f}), At({0, 0.15f, -0.15f}), 0);
        // A square turned on its corner makes the pointed bow.
        m.Add(*MeshBuilder::Box({0.61f, 0.3f, 0.61f}), At({0, 0.15f, 0.5f}, {0, 45, 0}), 0);
        // Slightly larger than the hull box, so the trim stands 0.01 proud at each side and no
        // faces coincide and flicker.
        m.Add(*MeshBuilder::Box({0.88f, 0.07f, 1.32f}), At({0, 0.27f, -0.15f}), 1);
        m.Add(*MeshBuilder::Box({0.7f, 0.22f, 0.05f}), At({0, 0.42f, 0.32f}, {-25, 0, 0}), 1);
    } else if (shape == "ring") {
        // The count is even so that the two colours alternate all the way round: ball 13 is accent
        // and meets ball 0 in the main colour.
        for (int i = 0; i < 14; ++i) {
            const float a = static_cast<float>(i) / 14.0f * 6.2831853f;
            m.Add(*MeshBuilder::Sphere(0.21f, 10, 8),
                  At({0.44f * std::sin(a), 0.18f, 0.5f * std::cos(a)}, {}, {1, 0.8f, 1}), i % 2);
        }
    } else if (shape == "banana") {
        Tube(m, 0.26f, 1.2f, {0, 0.2f, -0.05f}, 1, 1, 0);
        Tube(m, 0.22f, 0.7f, {0, 0.32f, 0.72f}, 1, 1, 0, {-28, 0, 0});
        // The positive tilt raises the stern end, mirroring the raised bow above, so the banana
        // curves up at both ends.
        Tube(m, 0.22f, 0.5f, {0, 0.27f, -0.78f}, 1, 1, 0, {18, 0, 0});
        m.Add(*MeshBuilder::Sphere(0.09f, 8, 6), At({0, 0.5f, 1.05f}), 1);
        m.Add(*MeshBuilder::Sphere(0.09f, 8, 6), At({0, 0.36f, -1.02f}), 1);
        for (float side : {-1.0f, 1.0f})
            m.Add(*MeshBuilder::Capsule(0.04f, 0.3f, 6), At({0.22f * side, 0.35f, 0.35f}, {0, 0, 90}), 1);
    } else if (shape == "duck") {
        Tube(m, 0.42f, 1.5f, {0, 0.16f, 0}, 1, 0.4f, 0);
        m.Add(*MeshBuilder::Capsule(0.1f, 0.45f, 8), At({0, 0.4f, 0.66f}, {20, 0, 0}), 0);
        m.Add(*MeshBuilder::Sphere(0.2f, 12, 8), At({0, 0.66f, 0.74f}), 0);
        m.Add(*MeshBuilder::Box({0.16f, 0.06f, 0.2f}), At({0, 0.63f, 0.95f}), 1);
        Tube(m, 0.12f, 0.4f, {0, 0.36f, -0.7f}, 1.2f, 0.5f, 0, {-35, 0, 0});
    } else if (shape == "catamaran") {
        for (float side : {-1.0f, 1.0f})
            Tube(m, 0.17f, 1.8f, {0.33f * side, 0.13f, 0}, 1, 1, 0);
        m.Add(*MeshBuilder::Box({0.84f, 0.06f, 1.0f}), At({0, 0.28f, -0.05f}), 1);
        m.Add(*MeshBuilder::Box({0.84f, 0.1f, 0.08f}), At({0, 0.33f, 0.45f}), 1);
    } else if (shape == "log") {
        m.Add(*MeshBuilder::Cylinder(0.3f, 1.6f, 10), At({0, 0.22f, 0}, {90, 0, 0}), 0);
        // The log's ends are at 0.8 and -0.8, and each disc is centred there, so half of its 0.02
        // thickness shows beyond the wood.
        for (float end : {-1.0f, 1.0f})
            m.Add(*MeshBuilder::Cylinder(0.26f, 0.02f, 10), At({0, 0.22f, 0.8f * end}, {90, 0, 0}), 1);
        m.Add(*MeshBuilder::Capsule(0.05f, 0.35f, 6), At({0.25f, 0.42f, 0.3f}, {0, 0, -40}), 0);
    } else if (shape == "shark") {
        Tube(m, 0.36f, 1.7f, {0, 0.2f, 0}, 1, 0.62f, 0);
        Tube(m, 0.3f, 1.5f, {0, 0.08f, 0.02f}, 1.06f, 0.18f, 1);
        m.Add(*MeshBuilder::Box({0.06f, 0.42f, 0.36f}), At({0, 0.48f, -0.25f}, {-30, 0, 0}), 0);
        m.Add(*MeshBuilder::Box({0.05f, 0.34f, 0.22f}), At({0, 0.3f, -0.9f}, {35, 0, 0}), 0);
    } else {  // the raft
        Tube(m, 0.42f, 1.5f, {0, 0.16f, 0}, 1, 0.4f, 0);
        Tube(m, 0.31f, 1.25f, {0, 0.31f, 0}, 1.1f, 0.1f, 1);
    }
    return m.Build("Hull " + shape);
}

// Every helmet has the shell in sub-mesh 1 and the visor in 0; the shape only decides what goes
// into sub-mesh 2. An unknown name gets the dome's stripe.
std::shared_ptr<engine::Mesh> BuildHelmet(const std::string& shape) {
    MeshAssembler m(3);
    m.Add(*MeshBuilder::Sphere(0.135f, 14, 10), At({0, 0, -0.005f}, {}, {1, 0.92f, 1.05f}), 1);
    m.Add(*MeshBuilder::Box({0.2f, 0.06f, 0.05f}), At({0, -0.03f, 0.115f}, {8, 0, 0}), 0);
    if (shape == "cap") {
        m.Add(*MeshBuilder::Box({0.22f, 0.016f, 0.15f}), At({0, 0.03f, 0.15f}, {-8, 0, 0}), 2);
        m.Add(*MeshBuilder::Sphere(0.025f, 8, 6), At({0, 0.125f, 0}), 2);
    } else if (shape == "horns") {
        // The angle is negated by side so that each horn leans away from the head; with the same
        // sign on both they would lean the same way.
        for (float side : {-1.0f, 1.0f})
            m.Add(*MeshBuilder::Capsule(0.028f, 0.18f, 8), At({0.13f * side, 0.09f, 0}, {0, 0, -45 * side}),
                  2);
    } else if (shape == "crest") {
        m.Add(*MeshBuilder::Box({0.035f, 0.09f, 0.26f}), At({0, 0.14f, -0.01f}), 2);
    } else if (shape == "antenna") {
        m.Add(*MeshBuilder::Capsule(0.01f, 0.16f, 6), At({0, 0.19f, 0}), 2);
        m.Add(*MeshBuilder::Sphere(0.035f, 8, 6), At({0, 0.28f, 0}), 2);
    } else if (shape == "crown") {
        m.Add(*MeshBuilder::Cylinder(0.095f, 0.06f, 12), At({0, 0.13f, 0}), 2);
        // Five balls 72 degrees apart, on a circle with the band's own radius of 0.095, so they
        // sit on its rim.
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) / 5.0f * 6.2831853f;
            m.Add(*MeshBuilder::Sphere(0.02f, 6, 5), At({0.095f * std::sin(a), 0.175f, 0.095f * std::cos(a)}),
                  2);
        }
    } else if (shape == "bunny") {
        for (float side : {-1.0f, 1.0f})
            m.Add(*MeshBuilder::Capsule(0.03f, 0.24f, 8),
                  At({0.055f * side, 0.2f, -0.02f}, {0, 0, -12 * side}), 2);
    } else if (shape == "propeller") {
        m.Add(*MeshBuilder::Cylinder(0.015f, 0.06f, 6), At({0, 0.15f, 0}), 2);
        m.Add(*MeshBuilder::Box({0.26f, 0.01f, 0.045f}), At({0, 0.18f, 0}, {0, 30, 0}), 2);
    } else {  // the dome, with a stripe over the top
        m.Add(*MeshBuilder::Box({0.04f, 0.02f, 0.26f}), At({0, 0.12f, 0}, {}, {1, 1, 1}), 2);
    }
    return m.Build("Helmet " + shape);
}

// Looks the shape up and calls build only on a miss. Hulls and helmets pass separate maps, so
// equal names in the two lists could not clash. The key is the name as given, so an unknown name
// gets its own copy of the fallback mesh.
template <class Fn>
std::shared_ptr<engine::Mesh> Cached(std::map<std::string, std::shared_ptr<engine::Mesh>>& cache,
                                     const std::string& shape, Fn build) {
    auto it = cache.find(shape);
    if (it != cache.end()) return it->second;
    // The right side is evaluated before the map slot is made, so a build that throws leaves no
    // null entry to be returned later.
    return cache[shape] = build(shape);
}

// The look's own colours, registered under the skin's name.
std::shared_ptr<Material> MainMaterial(const SkinLook& look) {
    return RaceMaterials::Colored("Skin " + look.name, look.main,
                                  look.part == SkinLook::Part::Suit ? 0.2f : 0.6f);
}
// The suffix keeps this material's name apart from the main one; under one name the two colours
// could not be told apart.
std::shared_ptr<Material> AccentMaterial(const SkinLook& look) {
    return RaceMaterials::Colored("Skin " + look.name + " Accent", look.accent,
                                  look.part == SkinLook::Part::Suit ? 0.2f : 0.6f);
}

// Does nothing on a null renderer, which lets callers pass the result of GetComponent straight in.
void SetMaterials(engine::Renderer* r, std::vector<std::shared_ptr<Material>> materials) {
    if (r) r->set_sharedMaterials(std::move(materials));
}

}  // namespace

// The names must match the branches of BuildHull: one listed here without a branch would pass Read
// and be drawn as a raft. The first entry is also the default Read uses when picking a hull shape.
const std::vector<std::string>& SkinModels::HullShapes() {
    static const std::vector<std::string> shapes = {"raft", "canoe",     "speedboat", "ring", "banana",
                                                    "duck", "catamaran", "log",       "shark"};
    return shapes;
}

// Tied to BuildHelmet in the same way, with the dome first as the default.
const std::vector<std::string>& SkinModels::HelmetShapes() {
    static const std::vector<std::string> shapes = {"dome",    "cap",   "horns", "crest",
                                                    "antenna", "crown", "bunny", "propeller"};
    return shapes;
}

std::optional<SkinLook> SkinModels::Read(const engine::DataReader& model, SkinLook::Part part,
                                         const std::string& name) {
    SkinLook look;
    look.part = part;
    look.name = name;
    look.main = model.GetColor("main", Color::white());
    look.accent = model.GetColor("accent", Color::white(), engine::DataReader::Optional);
    // Suits leave here with an empty shape, before the lookup below could reject it.
    if (part == SkinLook::Part::Suit) return look;
    const auto& shapes = part == SkinLook::Part::Hull ? HullShapes() : HelmetShapes();
    look.shape = model.GetString("shape", shapes.front());
    // The match is exact, so "Raft" is refused. Without this check the mesh builders would quietly
    // draw their fallback shape.
    if (std::find(shapes.begin(), shapes.end(), look.shape) == shapes.end()) {
        model.Report("shape", "\"" + look.shape + "\" is not a shape of ours");
        return std::nullopt;
    }
    return look;
}

namespace {
// Built once per shape and shared by every boat that wears it.
std::map<std::string, std::shared_ptr<engine::Mesh>> hullMeshes, helmetMeshes;
}  // namespace

std::shared_ptr<engine::Mesh> SkinModels::HullMesh(const std::string& shape) {
    return Cached(hullMeshes, shape, BuildHull);
}

std::shared_ptr<engine::Mesh> SkinModels::HelmetMesh(const std::string& shape) {
    return Cached(helmetMeshes, shape, BuildHelmet);
}

// The order of each list is the sub-mesh order of the mesh it goes on. In a suit the look colours
// slots 0 and 2, with the rider's skin between them; in a helmet the visor in slot 0 keeps its
// common material whatever the look.
std::vector<std::shared_ptr<Material>> SkinModels::Materials(const SkinLook& look) {
    switch (look.part) {
        case SkinLook::Part::Hull:
            return {MainMaterial(look), AccentMaterial(look)};
        case SkinLook::Part::Suit:
            return {MainMaterial(look), RaceMaterials::Get("Rider Skin"), AccentMaterial(look)};
        case SkinLook::Part::Helmet:
            return {RaceMaterials::Get("Rider Visor"), MainMaterial(look), AccentMaterial(look)};
    }
    return {};
}

// Against the preview holder's forward tilt, so the skin shows its side as much as its top.
constexpr float kViewPitch = -28;

GameObject* SkinModels::BuildModel(const SkinLook& look, Transform* parent) {
    GameObject* root = GameObject::Create("Skin " + look.name, parent);
    // Pivot is the root's first child, so the shop's turn lands on it and leaves the rotation set
    // on the model below intact.
    GameObject* pivot = GameObject::Create("Pivot", root->transform());
    // Under the turned pivot the inverse cancels the shop's (145, 90, 0), and what remains is the
    // plain view turn of (-28, 145, 0).
    GameObject* model = GameObject::Create("Model", pivot->transform());
    // The shop turns the first child by (145, 90, 0) for its preview; the model turns back from that
    // into a three-quarter view of its front.
    model->transform()->set_localRotation(Quaternion::Inverse(Quaternion::Euler(145, 90, 0)) *
                                          Quaternion::Euler(kViewPitch, 145, 0));
    switch (look.part) {
        case SkinLook::Part::Hull: {
            model->transform()->set_localScale(Vector3(0.72f, 0.72f, 0.72f));
            GameObject* hull = GameObject::Create("Hull", model->transform());
            hull->transform()->set_localPosition(Vector3(0, -0.15f, 0));
            hull->AddComponent<engine::MeshFilter>()->set_sharedMesh(HullMesh(look.shape));
            SetMaterials(hull->AddComponent<engine::MeshRenderer>(), Materials(look));
            break;
        }
        case SkinLook::Part::Suit: {
            model->transform()->set_localScale(Vector3(0.85f, 0.85f, 0.85f));
            RiderParts rider =
                RiderBuilder::Build(model->transform(), Vector3(0, -0.25f, 0), RaceMaterials::kPlayerLook);
            // The model only sits: its physical copy is never used.
            if (rider.ragdollRoot) GameObject::DestroyImmediate(rider.ragdollRoot);
            // Only the body is recoloured; the helmet keeps the player look it was built with.
            // From here on the pointers in rider that lead into the destroyed physical copy must
            // not be used.
            SetMaterials(rider.body, Materials(look));
            break;
        }
        case SkinLook::Part::Helmet: {
            // A helmet shell is only 0.27 wide, against 1.5 for the raft's length; at this scale
            // it becomes about 0.76 and fills a similar view.
            model->transform()->set_localScale(Vector3(2.8f, 2.8f, 2.8f));
            GameObject* helmet = GameObject::Create("Helmet", model->transform());
            helmet->AddComponent<engine::MeshFilter>()->set_sharedMesh(HelmetMesh(look.shape));
            SetMaterials(helmet->AddComponent<engine::MeshRenderer>(), Materials(look));
            break;
        }
    }
    return root;
}

// Changes the boat in place. Each target is tested on its own, so a boat without a ragdoll or
// hands still gets the rest of the skin.
void SkinModels::Dress(Boat* boat, const SkinLook& look) {
    BoatLook* drawn = boat ? boat->look.get() : nullptr;
    if (!drawn) return;
    switch (look.part) {
        case SkinLook::Part::Hull: {
            if (!drawn->curBoat) return;
            auto mesh = HullMesh(look.shape);
            // The boat's hull is drawn by a skinned renderer that holds its own mesh, unlike the
            // filter and renderer pair in BuildModel.
            if (auto* skin = drawn->curBoat->GetComponent<engine::SkinnedMeshRenderer>()) {
                skin->set_sharedMesh(mesh);
                SetMaterials(skin, Materials(look));
            }
            // The collider is given the same geometry as the picture, so the wreck collides in the
            // shape that is seen.
            if (auto* wreck = drawn->curBoat->GetComponent<engine::MeshCollider>())
                wreck->SetMesh(mesh->vertices(), mesh->triangles());
            break;
        }
        case SkinLook::Part::Suit: {
            // One list serves the animated body and the ragdoll, so the rider keeps the same suit
            // when one takes over from the other.
            const auto materials = Materials(look);
            if (drawn->stickman)
                SetMaterials(drawn->stickman->GetComponentInChildren<engine::SkinnedMeshRenderer>(true),
                             materials);
            if (boat->ragdoll && boat->ragdoll->graphicRender)
                SetMaterials(boat->ragdoll->graphicRender.get(), materials);
            if (boat->ragdoll && boat->ragdoll->ragdoll)
                SetMaterials(
                    boat->ragdoll->ragdoll->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(
                        true),
                    materials);
            // The hands take only the first two entries, shirt and skin; the trousers have no slot
            // there.
            if (drawn->hands)
                SetMaterials(drawn->hands->GetComponent<engine::MeshRenderer>(),
                             {materials[0], materials[1]});
            break;
        }
        case SkinLook::Part::Helmet: {
            auto mesh = HelmetMesh(look.shape);
            const auto materials = Materials(look);
            if (drawn->helmet) {
                // Mesh and materials have to change together, since the three materials are
                // matched to the new mesh's three sub-meshes.
                if (auto* filter = drawn->helmet->GetComponent<engine::MeshFilter>())
                    filter->set_sharedMesh(mesh);
                SetMaterials(drawn->helmet->GetComponent<engine::MeshRenderer>(), materials);
            }
            if (boat->ragdoll && boat->ragdoll->helmetGraphic) {
                boat->ragdoll->helmetGraphic->set_sharedMesh(mesh);
                SetMaterials(boat->ragdoll->helmetGraphic.get(), materials);
            }
            break;
        }
    }
}

namespace {
// The variable exists for its initialiser, which registers the callback at program start. The maps
// are defined earlier in the same file and so are constructed before it.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("SkinModels", engine::Statics::Order::Game, [] {
        // This drops only the maps' own references: a mesh still held elsewhere lives on, and the
        // next request for its shape builds a new one.
        hullMeshes.clear();
        helmetMeshes.clear();
    });
}  // namespace
