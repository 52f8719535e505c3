/*
 * Puts a boat together in code as a tree of objects and wires the references between its
 * components. Build creates an inactive root, adds the body and the nested axes, hangs the visible
 * parts below them, fills in the Ragdoll, Boat and BoatLook fields, attaches extras that listen to
 * the boat's events, assigns layers and only then switches the root on. BuildGhost reuses the hull
 * mesh for a model without physics, and Register lets data entries reach Build by their kind.
 */
#include "game/builders/BoatBuilder.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/builders/BoatMarks.hpp"
#include "game/builders/FlightTrails.hpp"
#include "game/builders/MeshAssembler.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceLayers.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/builders/RiderBuilder.hpp"
#include "game/builders/RiderVoxels.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/race/NamePlate.hpp"
#include "game/race/Ragdoll.hpp"

using engine::Color;
using engine::GameObject;
using engine::Matrix4x4;
using engine::ParticleSystem;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The position is local to the parent, so offsets add up through the tree: RotateAxis lifts
// Graphic 0.5 above the root, and Hull at -0.5 comes back down to the root's height.
GameObject* Child(const char* name, Transform* parent, Vector3 position = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(position);
    return go;
}

// Overwrites the layer of each object in the subtree, so it has to run after the parts exist and
// before single objects get layers of their own.
void SetLayerRecursive(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* child : go->transform()->children())
        SetLayerRecursive(child->gameObject(), layer);
}

// An inflatable raft: a fat rounded tube with a white trim along its top and a low seat.
std::shared_ptr<engine::Mesh> HullMesh() {
    // Two parts, tube 0 and trim 1, in the order of the two materials that Build and BuildGhost
    // set on the hull.
    MeshAssembler hull(2);
    // Low enough that the onboard camera sees over the bow.
    hull.Add(*engine::MeshBuilder::Capsule(0.42f, 1.5f, 14),
             Matrix4x4::TRS(Vector3(0, 0.16f, 0), Quaternion::Euler(90, 0, 0), Vector3(1.0f, 1, 0.4f)), 0);
    // The quarter turn lays the capsule along z, which makes the scale's z the vertical one. The
    // tube reaches 0.42 * 0.4 = 0.168 above its centre at 0.16, so it tops out at 0.328; the trim
    // tops out at 0.31 + 0.031 = 0.341 and shows just above it.
    hull.Add(*engine::MeshBuilder::Capsule(0.31f, 1.25f, 12),
             Matrix4x4::TRS(Vector3(0, 0.31f, 0), Quaternion::Euler(90, 0, 0), Vector3(1.1f, 1, 0.1f)), 1);
    return hull.Build("Hull");
}

ParticleSystem* Effect(const char* name, Transform* parent, Vector3 position, void (*look)(ParticleSystem*)) {
    GameObject* go = Child(name, parent, position);
    auto* fx = go->AddComponent<ParticleSystem>();
    look(fx);
    return fx;
}

// First-person hands: two gloved fists on the hull's front, seen from the onboard camera.
GameObject* Hands(Transform* parent, const std::string& look) {
    // Just under the onboard camera's eyes, gripping the sides ahead of the rider.
    GameObject* hands = Child("Hands", parent, Vector3(0, 0.04f, -0.12f));
    MeshAssembler mesh(2);
    for (float side : {-1.0f, 1.0f}) {
        mesh.Add(*engine::MeshBuilder::Capsule(0.045f, 0.34f, 8),
                 Matrix4x4::TRS(Vector3(0.2f * side, 0.02f, -0.12f), Quaternion::Euler(70, -12 * side, 0),
                                Vector3::one()),
                 0);
        mesh.Add(*engine::MeshBuilder::Sphere(0.06f, 10, 8),
                 Matrix4x4::Translate(Vector3(0.22f * side, -0.02f, 0.05f)), 1);
    }
    hands->AddComponent<engine::MeshFilter>()->set_sharedMesh(mesh.Build("Hands"));
    hands->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(
        {RaceMaterials::Get("Rider " + look), RaceMaterials::Get("Rider Skin")});
    hands->SetActive(false);
    return hands;
}

void BuildNamePlate(BoatLook* look, Transform* root) {
    GameObject* plate = GameObject::Create<engine::ui::RectTransform>("NameHolder", root);
    plate->transform()->set_localPosition(Vector3(0, 2.0f, 0));
    // One canvas unit becomes a hundredth of a world unit, so the 260 by 50 rectangle is 2.6 wide
    // and 0.5 high in the world.
    plate->transform()->set_localScale(Vector3(0.01f, 0.01f, 0.01f));
    auto* canvas = plate->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::Canvas::RenderMode::WorldSpace;
    canvas->faceCamera = true;
    plate->transformAs<engine::ui::RectTransform>()->set_sizeDelta(Vector2(260, 50));
    auto* group = plate->AddComponent<engine::ui::CanvasGroup>();
    group->blocksRaycasts = false;

    GameObject* flag = GameObject::Create<engine::ui::RectTransform>("Flag", plate->transform());
    auto* flagRect = flag->transformAs<engine::ui::RectTransform>();
    flagRect->set_sizeDelta(Vector2(48, 32));
    flagRect->set_anchoredPosition(Vector2(-100, 0));
    auto* image = flag->AddComponent<engine::ui::Image>();
    image->raycastTarget = false;

    GameObject* label = GameObject::Create<engine::ui::RectTransform>("Name", plate->transform());
    auto* labelRect = label->transformAs<engine::ui::RectTransform>();
    labelRect->set_sizeDelta(Vector2(190, 50));
    labelRect->set_anchoredPosition(Vector2(30, 0));
    auto* text = label->AddComponent<engine::ui::Text>();
    text->fontSize = 34;
    text->fontStyle = engine::ui::Text::FontStyle::Bold;
    text->alignment = engine::ui::TextAnchor::MiddleLeft;
    text->horizontalOverflow = engine::ui::Text::HorizontalWrapMode::Overflow;
    text->color = Color(1, 1, 1, 1);
    // The plate floats over pale walls and sky: an outline keeps the name readable on both.
    auto* outline = label->AddComponent<engine::ui::Outline>();
    outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.7f);
    outline->effectDistance = Vector2(2, -2);

    look->nameHolder = group;
    look->botName = text;
    look->flag = image;
    auto* behaviour = plate->AddComponent<::NamePlate>();
    behaviour->group = group;
    behaviour->label = text;
    behaviour->flag = image;
    look->namePlate = behaviour;
    // The plate's own switch is off, so activating the boat's root at the end of Build doesn't
    // bring it up.
    plate->SetActive(false);
}

}  // namespace

GhostBoat* BoatBuilder::BuildGhost() {
    GameObject* root = GameObject::Create("Ghost");
    GameObject* model = Child("Model", root->transform());
    // Only the model is hidden. The root stays active, so the GhostBoat on it isn't switched off
    // along with the visuals.
    model->SetActive(false);
    // Posed like the boat's graphic: the hull hangs below it by the sphere's radius.
    GameObject* hull = Child("Hull", model->transform(), Vector3(0, -kSphereRadius, 0));
    hull->AddComponent<engine::MeshFilter>()->set_sharedMesh(HullMesh());
    auto* hullLook = hull->AddComponent<engine::MeshRenderer>();
    hullLook->set_sharedMaterials({RaceMaterials::Get("Ghost"), RaceMaterials::Get("Ghost Trim")});
    GameObject* body = Child("Rider", model->transform(), Vector3(0, 0.15f, -0.3f));
    body->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::MeshBuilder::Capsule(0.16f, 0.6f, 10));
    body->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(RaceMaterials::Get("Ghost Trim"));
    GameObject* head = Child("Head", model->transform(), Vector3(0, 0.6f, -0.3f));
    head->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::MeshBuilder::Sphere(0.14f, 14, 10));
    head->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(RaceMaterials::Get("Ghost"));
    SetLayerRecursive(root, engine::LayerMask::NameToLayer("Ignore Raycast"));
    auto* ghost = root->AddComponent<GhostBoat>();
    ghost->model = model;
    return ghost;
}

// Position and rotation are in world space even when a parent is given. If that parent is
// inactive, the boat stays asleep after Build returns, until the parent is switched on.
Boat* BoatBuilder::Build(const Options& o) {
    RaceLayers::Setup();
    RiderBuilder::RegisterAnimations();
    GameObject* root = GameObject::Create(o.name, o.parent);
    root->transform()->SetPositionAndRotation(o.position, o.rotation);
    // Parts are added with the root inactive, so the boat wakes up whole.
    root->SetActive(false);

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->set_mass(kMass);
    // Zero or a negative drag means the default, so the body keeps a drag that bounds its speed.
    body->set_drag(o.drag > 0 ? o.drag : kDrag);
    body->set_angularDrag(0.05f);
    body->set_useGravity(false);
    body->set_constraints(engine::RigidbodyConstraints::FreezeRotation);
    // With discrete checks a fast sphere could pass a thin wall between two steps; continuous
    // detection sweeps its path.
    body->set_collisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->set_radius(kSphereRadius);
    // Raised by its radius, so the root's origin is the sphere's lowest point and a position on
    // the water's surface rests the sphere on it.
    sphere->set_center(Vector3(0, kSphereRadius, 0));
    engine::PhysicMaterial slick;
    slick.dynamicFriction = slick.staticFriction = 0.0f;
    // Minimum takes the lower of the two frictions in a contact: 0 against a surface of 0.6 gives
    // 0, where averaging would leave 0.3 and slow the slide.
    slick.frictionCombine = engine::PhysicMaterial::Combine::Minimum;
    sphere->set_material(slick);

    Transform* courseAxis = Child("CourseAxis", root->transform())->transform();
    Transform* rotateAxis = Child("RotateAxis", courseAxis, Vector3(0, kSphereRadius, 0))->transform();
    Transform* graphic = Child("Graphic", rotateAxis)->transform();

    GameObject* hull = Child("Hull", graphic, Vector3(0, -kSphereRadius, 0));
    auto hullMesh = HullMesh();
    auto* hullSkin = hull->AddComponent<engine::SkinnedMeshRenderer>();
    hullSkin->set_sharedMesh(hullMesh);
    hullSkin->set_sharedMaterials({RaceMaterials::Get("Boat " + o.look), RaceMaterials::Get("Boat Trim")});
    // The wreck's collider shares the drawn hull's geometry. It is convex because a moving rigid
    // body can't use a concave triangle mesh, and it starts disabled, which leaves contact with
    // the slide to the sphere.
    auto* wreckShape = hull->AddComponent<engine::MeshCollider>();
    wreckShape->SetMesh(hullMesh->vertices(), hullMesh->triangles());
    wreckShape->set_convex(true);
    wreckShape->set_enabled(false);

    // The hull takes its colour from look in either case, but the rider does so for bots only; a
    // player's rider and the hands use kPlayerLook.
    RiderParts rider = RiderBuilder::Build(graphic, Vector3(0, -0.22f, -0.3f),
                                           o.isBot ? o.look : RaceMaterials::kPlayerLook);
    // The rider's own collider (the walls a ramp flight passes ignore it too).
    GameObject* riderShape = Child("RiderCollider", graphic, Vector3(0, 0.05f, -0.3f));
    auto* capsule = riderShape->AddComponent<engine::CapsuleCollider>();
    capsule->set_radius(0.22f);
    capsule->set_height(0.7f);

    GameObject* hands = Hands(graphic, RaceMaterials::kPlayerLook);
    Transform* pivot = Child("CheckGround", graphic, Vector3(0, -kSphereRadius + 0.03f, 0))->transform();
    ParticleSystem* trail = Effect("WaterTrail", graphic, Vector3(0, -0.4f, -1.1f), RaceEffects::Wake);
    ParticleSystem* land = Effect("WaterLand", graphic, Vector3(0, -0.4f, 0), RaceEffects::Splash);
    ParticleSystem* idle = Effect("IdleFX", graphic, Vector3(0, -0.45f, 0), RaceEffects::Idle);

    // A soft dark disc under the boat so its height reads in flight.
    GameObject* shadow = Child("BlobShadow", graphic, Vector3(0, -kSphereRadius + 0.04f, 0));
    shadow->transform()->set_localScale(Vector3(1.3f, 1, 2.1f));
    shadow->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::MeshBuilder::Disc(0.5f, 20));
    shadow->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(RaceMaterials::Get("Blob Shadow"));

    auto* ragdoll = root->AddComponent<Ragdoll>();
    ragdoll->graphicRender = rider.body;
    ragdoll->helmetGraphic = rider.copyHelmet;
    ragdoll->character = rider.stickman->transform();
    ragdoll->ragdoll = rider.ragdollRoot->transform();
    ragdoll->originalHip = rider.originalHip;
    ragdoll->ragdollHip = rider.ragdollHip->gameObject()->GetComponent<engine::Rigidbody>();

    auto* boat = root->AddComponent<Boat>();
    boat->isBot = o.isBot;
    boat->nickname = o.name;
    boat->rg = body;
    // This is the rider's capsule, not the root's sphere.
    boat->playerCollider = capsule;
    boat->graphic = graphic;
    boat->ragdoll = ragdoll;
    boat->checkGroundPivot = pivot;
    boat->canMove = true;
    // A hull with a drag of its own, say 0.8, gets airDrag 1.25. With the default or a
    // non-positive drag, airDrag keeps the value Boat itself gives it.
    if (o.drag > 0 && o.drag != kDrag) boat->airDrag = kDrag;
    boat->courseAxis = courseAxis;
    boat->rotateAxis = rotateAxis;
    // Right after the boat, so it follows the boat in every frame's updates.
    auto* look = root->AddComponent<BoatLook>();
    boat->look = look;
    look->anim = rider.animator;
    look->hands = hands;
    look->stickman = rider.stickman;
    look->helmet = rider.helmet;
    look->curBoat = hull;
    look->waterTrail = trail;
    look->waterLand = land;
    look->idleFX = idle;
    // A dresser from the options wins. A bot without one gets BotDresser; a player without one
    // stays in the colours it was built with.
    look->dresser = o.dress;
    if (!look->dresser && o.isBot) look->dresser = BoatLook::BotDresser();
    if (o.isBot) BuildNamePlate(look, root->transform());
    // These come after the fields above: FlightTrails and BoatMarks return at once when graphic is
    // unset, and the trail's object takes its name from nickname.
    RiderVoxels::Attach(boat, rider.copyBody);
    FlightTrails::Attach(boat);
    BoatMarks::Attach(boat);

    // The boat's layer for all but the ragdoll copy, the hull's wreck shape and the rider's collider.
    const int boatLayer = RaceLayers::Boat();
    const int ragdollLayer = RaceLayers::Ragdoll();
    // The order matters: this pass covers the whole tree, name plate included, and the next lines
    // then replace the layer on the parts that differ. Run last, it would wipe them out.
    SetLayerRecursive(root, boatLayer);
    SetLayerRecursive(rider.ragdollRoot, ragdollLayer);
    hull->set_layer(RaceLayers::kWreck);
    riderShape->set_layer(RaceLayers::Rider());
    root->SetActive(true);
    return boat;
}

void BoatBuilder::Register() {
    RiderBuilder::RegisterAnimations();
    engine::Resources::RegisterBuilder(
        "Boat", [](const engine::DataReader& data, const std::string& name) -> GameObject* {
            Options o;
            // Keeps the part after the last slash, so "bots/Red One" becomes "Red One"; without a
            // slash the whole name is used.
            size_t slash = name.find_last_of('/');
            o.name = slash == std::string::npos ? name : name.substr(slash + 1);
            o.isBot = data.GetBool("bot", false, engine::DataReader::Optional);
            // Read after bot, because the fallback depends on it: Red for a bot, the player's look
            // otherwise.
            o.look = data.GetString("look", o.isBot ? "Red" : RaceMaterials::kPlayerLook,
                                    engine::DataReader::Optional);
            o.position = data.GetVector3("position", Vector3(), engine::DataReader::Optional);
            o.rotation =
                Quaternion::Euler(data.GetVector3("rotation", Vector3(), engine::DataReader::Optional));
            return BoatBuilder::Build(o)->gameObject();
        });
}
