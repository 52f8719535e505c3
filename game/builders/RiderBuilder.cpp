/*
 * Builds a rider in code and moves it without animation files. One bone table, Skeleton(), drives
 * everything: Build makes an animated skeleton and an inactive physical copy from it, skins one
 * shared mesh to both, and gives the copy bodies, colliders and joints. The animation side sums
 * weighted angles into a Pose and writes them to the bones, through a cache for the controllers
 * and by path for the clips. BoneIndex, the table, the mesh weights and the bind poses share one
 * bone order, so a change to one has to be made in all.
 */
#include "game/builders/RiderBuilder.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/builders/MeshAssembler.hpp"
#include "game/builders/RaceMaterials.hpp"

using engine::Animator;
using engine::GameObject;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Indices into Skeleton()'s list, which has to keep this order. Parents come before their
// children, and the loops in Build and in the cached Apply rely on that.
enum BoneIndex {
    kHips,
    kSpine,
    kChest,
    kHead,
    kHelmet,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR,
    kBoneCount
};

// The direction need not have unit length: the lower arm is placed 0.24 from the upper arm's
// origin although armL is only about 0.98 long.
Vector3 End(Vector3 direction, float length) {
    return direction.normalized() * length;
}

// Sub-meshes of the body: 0 shirt, 1 skin, 2 trousers (ColorMesh tints 0 and 2).
int BodyPart(int bone) {
    switch (bone) {
        case kHead:
        case kLowerArmL:
        case kLowerArmR:
            return 1;
        case kHips:
        case kUpperLegL:
        case kLowerLegL:
        case kUpperLegR:
        case kLowerLegR:
            return 2;
        // Spine, chest and upper arms. The helmet bone would fall here too, but its radius of 0
        // keeps it out of the body mesh.
        default:
            return 0;
    }
}

// Every bone's path from the stickman, built once: the clips pose by path every frame.
const std::string& PathOf(int bone) {
    // Built by walking up the parents, so the helmet's path becomes
    // "Hips/Spine/Chest/Head/Helmet". The stickman itself is not part of the path, since the
    // lookup starts from it.
    static const std::vector<std::string> paths = [] {
        const auto& bones = RiderBuilder::Skeleton();
        std::vector<std::string> out;
        for (size_t b = 0; b < bones.size(); ++b) {
            std::string path = bones[b].name;
            for (int p = bones[b].parent; p >= 0; p = bones[static_cast<size_t>(p)].parent)
                path = std::string(bones[static_cast<size_t>(p)].name) + "/" + path;
            out.push_back(std::move(path));
        }
        return out;
    }();
    return paths[static_cast<size_t>(bone)];
}

// What the controllers blend: every bone's rotation offset from the sitting pose, in degrees.
struct Pose {
    Vector3 euler[kBoneCount];
    // Angles add up instead of replacing each other, so several layers can bend one bone and a
    // weight of 0 leaves it as it was.
    void Add(int bone, Vector3 e, float w = 1) { euler[bone] = euler[bone] + e * w; }
};

struct PoseInput {
    float time = 0;
    float move = 0;     // 0 waiting at the line, 1 racing
    float fly = 0;      // 0 on the water, 1 in the air
    float forward = 0;  // the "Forward" parameter
    float right = 0;    // the "Right" parameter, -2..2
    // Below 0 means no gesture. The clips leave it so and therefore show the base pose alone.
    int gesture = -1;
    float gestureTime = 0;
};

// In seconds, the same unit as gestureTime.
constexpr float kGestureLength = 1.2f;

// Cross-fades waiting into racing with weights 1 - move and move, then adds flying on top of
// either. Racing and fully in the air, the left upper arm gets -5 - 140 = -145 degrees about x and
// 18 + 25 = 43 about z. `relaxed` changes only the racing share: the spine leans back by 6
// degrees, whatever "Forward" says, and the right arm is held up.
void BasePose(Pose& p, const PoseInput& in, bool relaxed) {
    const float breathe = std::sin(in.time * 2.2f);
    // Waiting: hands on the knees, a slow breath. Racing: leaning in, gripping the sides.
    p.Add(kSpine, Vector3(4 + 2 * breathe, 0, 0), 1 - in.move);
    p.Add(kUpperArmL, Vector3(30, 0, 8), 1 - in.move);
    p.Add(kUpperArmR, Vector3(30, 0, -8), 1 - in.move);
    // The lean follows "Forward": at 0.5 the spine bends 10 + 7 = 17 degrees.
    p.Add(kSpine, Vector3(relaxed ? -6.0f : 10 + 14 * in.forward, 0, 0), in.move);
    p.Add(kChest, Vector3(0, 4 * in.right, -7 * in.right), in.move);
    p.Add(kHead, Vector3(-6, 8 * in.right, 3 * in.right), in.move);
    p.Add(kUpperArmL, Vector3(relaxed ? 10.0f : -5.0f, 0, 18), in.move);
    p.Add(kUpperArmR, Vector3(relaxed ? -70.0f : -5.0f, 0, -18), in.move);
    p.Add(kLowerArmR, Vector3(relaxed ? -40.0f : 0.0f, 0, 0), in.move);
    // Flying: arms thrown up, knees pulled in.
    p.Add(kUpperArmL, Vector3(-140, 0, 25), in.fly);
    p.Add(kUpperArmR, Vector3(-140, 0, -25), in.fly);
    p.Add(kUpperLegL, Vector3(-20, 0, 0), in.fly);
    p.Add(kUpperLegR, Vector3(-20, 0, 0), in.fly);
    p.Add(kHead, Vector3(-12, 0, 0), in.fly);
}

// Adds a gesture over the base pose, so steering and breathing go on underneath it.
void GesturePose(Pose& p, const PoseInput& in, bool relaxed) {
    // A finished gesture is not cleared anywhere; its number stays set and this time check alone
    // keeps it from showing.
    if (in.gesture < 0 || in.gestureTime >= kGestureLength) return;
    // Half a sine wave: 0 at the start, 1 after 0.6 seconds and back to 0 at 1.2, so a gesture
    // grows out of the base pose and sinks back into it without a jump.
    const float e = std::sin(Mathf::PI * in.gestureTime / kGestureLength);
    const float beat = std::sin(in.gestureTime * 12.0f);
    // The relaxed rider answers the same number with another gesture: 0 becomes 2, 1 becomes 3, 2
    // becomes 0 and 3 becomes 1. For the other rider, numbers above 3 end in the default case.
    switch (relaxed ? (in.gesture + 2) % 4 : in.gesture) {
        case 0:  // a wave of the right hand
            p.Add(kUpperArmR, Vector3(-150, 0, -20), e);
            p.Add(kLowerArmR, Vector3(0, 0, 35 * beat), e);
            break;
        case 1:  // both fists up
            p.Add(kUpperArmL, Vector3(-145, 0, 10), e);
            p.Add(kUpperArmR, Vector3(-145, 0, -10), e);
            p.Add(kLowerArmL, Vector3(-50 - 20 * beat, 0, 0), e);
            p.Add(kLowerArmR, Vector3(-50 + 20 * beat, 0, 0), e);
            break;
        case 2:  // a look back over the shoulder
            p.Add(kHead, Vector3(0, 75, 0), e);
            p.Add(kChest, Vector3(0, 25, 0), e);
            break;
        default:  // a laugh, leaning back
            p.Add(kSpine, Vector3(-22 + 6 * beat, 0, 0), e);
            p.Add(kHead, Vector3(-15, 0, 0), e);
            break;
    }
}

// The clips' way of posing: it needs nothing but the root, looks each bone up by path and skips
// those it does not find.
void Apply(Transform* stickman, const Pose& p) {
    for (int b = 0; b < kBoneCount; ++b)
        if (Transform* bone = stickman->Find(PathOf(b)))
            bone->set_localRotation(Quaternion::Euler(p.euler[b]));
}

// Compares bits, not values, so 0 and -0 count as different. Such a false difference costs one
// extra write and cannot leave a bone in a wrong pose.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

// What the rider controller keeps per animator: its bones, looked up once, and the angles and the
// rotation it last gave each. Most bones hold still for long stretches (the hips and legs always, the
// arms while racing), so a bone whose angles and rotation are as they were is left alone: the same
// result as writing it again, without the quaternion and the dirty marks down the skeleton.
struct PosedBones {
    // Only compared with the current animator, to notice state that belongs to another one.
    const Animator* owner = nullptr;
    Transform* root = nullptr;
    engine::Ref<Transform> bones[kBoneCount];
    Vector3 euler[kBoneCount];
    // The rotation as read back from the bone after the last write.
    Quaternion written[kBoneCount];
    // False until the bone has been written once; before that, euler and written hold nothing to
    // compare with.
    bool posed[kBoneCount] = {};
};

// The bone the path from the stickman names now: the remembered one while it still hangs where
// that path leads (a bone taken off the skeleton is looked up again, as a lookup by path would).
Transform* BoneOf(PosedBones& cache, int b) {
    struct Link {
        int parent;
        std::string_view name;
    };
    // A flat copy of parents and names. The views point at the names in Skeleton()'s static table,
    // which lives as long as they do.
    static const std::vector<Link> links = [] {
        std::vector<Link> out;
        for (const RiderBuilder::Bone& bone : RiderBuilder::Skeleton())
            out.push_back({bone.parent, bone.name});
        return out;
    }();
    const Link& link = links[static_cast<size_t>(b)];
    // Reads the parent's cached entry, so the parent must have been refreshed earlier in the same
    // pass. With the parent gone, the bone and everything below it come out null.
    Transform* above = link.parent < 0 ? cache.root : cache.bones[link.parent].get();
    Transform* bone = cache.bones[b].get();
    if (bone && above && bone->parent() == above && bone->gameObject()->name == link.name) return bone;
    bone = above ? above->Find(link.name) : nullptr;
    cache.bones[b] = bone;
    // A newly found bone has not been given any angles yet, so the next step must write it even if
    // the pose is unchanged.
    cache.posed[b] = false;
    return bone;
}

// The controllers' way of posing, run on each update. It goes through the bones in index order,
// because BoneOf needs the parent's entry to be current.
void Apply(Animator& animator, const Pose& p) {
    // The cast is unchecked, so on animators with these controllers controllerState must hold a
    // PosedBones or nothing.
    auto* cache = static_cast<PosedBones*>(animator.controllerState.get());
    Transform* root = animator.transform();
    // State made for another animator or root is dropped for a fresh one; otherwise one rider's
    // pose would go to another rider's bones.
    if (!cache || cache->owner != &animator || cache->root != root) {
        auto fresh = std::make_shared<PosedBones>();
        fresh->owner = &animator;
        fresh->root = root;
        // Taken before the move below. The object stays alive in controllerState, so the pointer
        // stays good.
        cache = fresh.get();
        animator.controllerState = std::move(fresh);
    }
    for (int b = 0; b < kBoneCount; ++b) {
        Transform* bone = BoneOf(*cache, b);
        if (!bone) continue;
        // Equal angles are not enough to skip the write: a clip or other code may have turned the
        // bone since, and the compare with its current rotation catches that.
        if (cache->posed[b] && SameBits(cache->euler[b], p.euler[b]) &&
            SameBits(cache->written[b], bone->localRotation()))
            continue;
        bone->set_localRotation(Quaternion::Euler(p.euler[b]));
        cache->euler[b] = p.euler[b];
        // Read back instead of kept from Euler, so the next compare still matches if the setter
        // changes the value it stores.
        cache->written[b] = bone->localRotation();
        cache->posed[b] = true;
    }
}

// The controller keeps its per-rider state in underscore parameters of the animator.
std::function<void(Animator&, float)> Controller(bool relaxed) {
    // Each update handles the triggers, eases the blends and then poses, so a trigger takes effect
    // in the same frame. Nothing here depends on an earlier update except through the animator's
    // own parameters, which lets one function serve all riders of a controller.
    return [relaxed](Animator& a, float dt) {
        // The trigger is used up at once, so the bool remembers it. Nothing here sets it back: a
        // rider that has begun to race stays in the racing pose.
        if (a.ConsumeTrigger("move")) a.SetBool("_moving", true);
        if (a.ConsumeTrigger("botAction") || a.ConsumeTrigger("playerAction")) {
            // "idleAction" is a float cut to a whole number, so 1.9 still picks gesture 1.
            a.SetInteger("_gesture", static_cast<int>(a.GetFloat("idleAction")));
            a.SetFloat("_gestureTime", 0);
        } else if (a.HasParameter("_gestureTime")) {
            // Skipped in the frame that starts a gesture, so the gesture begins at exactly 0,
            // where its weight is 0 as well.
            a.SetFloat("_gestureTime", a.GetFloat("_gestureTime") + dt);
        }
        auto ease = [&](const char* name, bool on) {
            // A full change takes 0.3 seconds: a step of 0.03 moves the blend by 0.1. MoveTowards
            // stops at the target, so a long frame cannot overshoot it.
            float v = Mathf::MoveTowards(a.GetFloat(name), on ? 1.0f : 0.0f, dt / 0.3f);
            a.SetFloat(name, v);
            return v;
        };
        PoseInput in;
        in.time = a.playbackTime();
        in.move = ease("_moveBlend", a.GetBool("_moving"));
        in.fly = ease("_flyBlend", a.GetBool("fly"));
        in.forward = a.GetFloat("Forward");
        in.right = a.GetFloat("Right");
        // Without the check a rider that has had no gesture yet could read as gesture 0, the wave.
        in.gesture = a.HasParameter("_gesture") ? a.GetInteger("_gesture") : -1;
        in.gestureTime = a.GetFloat("_gestureTime");
        Pose pose;
        BasePose(pose, in, relaxed);
        GesturePose(pose, in, relaxed);
        Apply(a, pose);
    };
}

// Freezes the blend at `move` (0 waiting, 1 racing) with no flight, steering or gesture. The
// sampler captures its settings by value, so it can outlive this call, and the pose depends on
// nothing but the time it is given.
std::shared_ptr<engine::AnimationClip> Clip(const char* name, float move, bool relaxed) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = 3;
    clip->sampler = [move, relaxed](GameObject* root, float t) {
        PoseInput in;
        in.time = t;
        in.move = move;
        Pose pose;
        BasePose(pose, in, relaxed);
        if (Transform* stickman = root ? root->transform() : nullptr) Apply(stickman, pose);
    };
    return clip;
}

engine::GameObject* Child(const char* name, Transform* parent, Vector3 localPosition) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(localPosition);
    return go;
}

std::shared_ptr<engine::Mesh> HelmetMesh() {
    MeshAssembler helmet(2);
    // Shell (sub-mesh 1, the colour the settings swap) and a dark visor band (sub-mesh 0).
    helmet.Add(*engine::MeshBuilder::Sphere(0.135f, 14, 10),
               Matrix4x4::TRS(Vector3(0, 0.0f, -0.005f), Quaternion::identity(), Vector3(1, 0.92f, 1.05f)),
               1);
    helmet.Add(*engine::MeshBuilder::Box(Vector3(0.2f, 0.06f, 0.05f)),
               Matrix4x4::TRS(Vector3(0, -0.03f, 0.115f), Quaternion::Euler(8, 0, 0), Vector3::one()), 0);
    return helmet.Build("Helmet");
}

}  // namespace

// The one description of the body: parent, position in the parent, direction, length, radius and
// mass. A zero direction makes a ball instead of a capsule, a zero radius adds nothing to the mesh
// and a zero mass adds no physics; the helmet has all three. The masses add up to 35.
const std::vector<RiderBuilder::Bone>& RiderBuilder::Skeleton() {
    static const Vector3 armL(-0.15f, -0.55f, 0.8f), armR(0.15f, -0.55f, 0.8f), forearm(0, -0.1f, 1);
    static const Vector3 thigh(0, 0.05f, 1), shin(0, -0.6f, 0.8f);
    static const std::vector<Bone> bones = {
        {"Hips", -1, Vector3(0, 0, 0), Vector3(0, 1, 0), 0.12f, 0.11f, 6},
        {"Spine", kHips, Vector3(0, 0.12f, 0), Vector3(0, 1, 0), 0.16f, 0.1f, 5},
        {"Chest", kSpine, Vector3(0, 0.16f, 0), Vector3(0, 1, 0), 0.14f, 0.12f, 6},
        {"Head", kChest, Vector3(0, 0.16f, 0), Vector3(), 0, 0.11f, 3},
        {"Helmet", kHead, Vector3(0, 0.12f, 0), Vector3(), 0, 0, 0},
        {"UpperArm.L", kChest, Vector3(-0.16f, 0.11f, 0), armL, 0.24f, 0.045f, 1.5f},
        {"LowerArm.L", kUpperArmL, End(armL, 0.24f), forearm, 0.22f, 0.04f, 1},
        {"UpperArm.R", kChest, Vector3(0.16f, 0.11f, 0), armR, 0.24f, 0.045f, 1.5f},
        {"LowerArm.R", kUpperArmR, End(armR, 0.24f), forearm, 0.22f, 0.04f, 1},
        {"UpperLeg.L", kHips, Vector3(-0.085f, 0, 0), thigh, 0.34f, 0.06f, 3},
        {"LowerLeg.L", kUpperLegL, End(thigh, 0.34f), shin, 0.3f, 0.05f, 2},
        {"UpperLeg.R", kHips, Vector3(0.085f, 0, 0), thigh, 0.34f, 0.06f, 3},
        {"LowerLeg.R", kUpperLegR, End(thigh, 0.34f), shin, 0.3f, 0.05f, 2},
    };
    return bones;
}

void RiderBuilder::RegisterAnimations() {
    // Both controllers are registered in the same pass, so finding the default one stands for
    // both.
    if (engine::RuntimeAnimatorController::Find(kDefaultController)) return;
    for (bool relaxed : {false, true}) {
        auto controller = std::make_shared<engine::RuntimeAnimatorController>();
        controller->name = relaxed ? kAlternativeController : kDefaultController;
        controller->animationClips = {Clip("idle", 0, relaxed), Clip("race", 1, relaxed)};
        // The controller's update does the posing with all its blends, while the two clips hold
        // only the base pose.
        controller->update = Controller(relaxed);
        engine::RuntimeAnimatorController::Register(controller);
    }
}

// Makes the animated rider and its physical copy at the same seat under `parent`. `look` only
// picks materials by name: "Red" asks for "Rider Red" and "Helmet Red". The order matters: bones
// first, then the mesh measured from them, then physics and the animator.
RiderParts RiderBuilder::Build(Transform* parent, Vector3 seat, const std::string& look) {
    RegisterAnimations();
    const auto& bones = Skeleton();
    RiderParts parts;
    auto bodyMaterial = RaceMaterials::Get("Rider " + look);
    std::vector<std::shared_ptr<engine::Material>> bodyMaterials = {
        bodyMaterial, RaceMaterials::Get("Rider Skin"), bodyMaterial};
    // In the order of HelmetMesh's sub-meshes: visor 0, shell 1.
    std::vector<std::shared_ptr<engine::Material>> helmetMaterials = {RaceMaterials::Get("Rider Visor"),
                                                                      RaceMaterials::Get("Helmet " + look)};
    auto helmetMesh = HelmetMesh();

    // Both skeletons, the copy on the ragdoll layer.
    GameObject* stickman = Child("Stickman", parent, seat);
    GameObject* copyRoot = Child("RiderRagdoll", parent, seat);
    // Kept out of the physics world until death switches it on.
    copyRoot->SetActive(false);
    // Without a "Ragdoll" layer the copy's bones keep the layer they were created with.
    const int ragdollLayer = engine::LayerMask::NameToLayer("Ragdoll");
    std::vector<Transform*> animated(bones.size()), physical(bones.size());
    // A parent's transform is taken from the arrays being filled, which works only because parents
    // come first in the table.
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        Transform* ap = b.parent < 0 ? stickman->transform() : animated[static_cast<size_t>(b.parent)];
        Transform* pp = b.parent < 0 ? copyRoot->transform() : physical[static_cast<size_t>(b.parent)];
        animated[i] = Child(b.name, ap, b.position)->transform();
        GameObject* copy = Child(b.name, pp, b.position);
        if (ragdollLayer >= 0) copy->set_layer(ragdollLayer);
        physical[i] = copy->transform();
    }

    // One skinned mesh: a capsule or ball per bone, weighted to it.
    MeshAssembler body(3);
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        if (b.radius <= 0) continue;
        Matrix4x4 place;
        std::shared_ptr<engine::Mesh> piece;
        if (b.direction.sqrMagnitude() > 0) {
            Vector3 d = b.direction.normalized();
            piece = engine::MeshBuilder::Capsule(b.radius, b.length + 2 * b.radius, 8);
            // The pelvis lies across the body instead of along its bone: a capsule turned 90
            // degrees onto the x axis. The hip collider below repeats its 0.3 and 0.04, so change
            // them together.
            if (i == kHips) {
                piece = engine::MeshBuilder::Capsule(b.radius, 0.3f, 8);
                place = Matrix4x4::TRS(Vector3(0, 0.04f, 0), Quaternion::Euler(0, 0, 90), Vector3::one());
            } else {
                // Turned from the capsule's upright axis onto the bone and centred halfway along
                // it. The added radius at each end covers the joints: an upper arm of 0.24 asks
                // for 0.24 + 2 * 0.045 = 0.33.
                place = Matrix4x4::TRS(d * (b.length * 0.5f), Quaternion::FromToRotation(Vector3::up(), d),
                                       Vector3::one());
            }
        } else {
            // Only the head comes here. Its centre sits 0.11 * 0.9 = 0.099 above the joint, a
            // little less than the radius, so the ball dips into the neck.
            piece = engine::MeshBuilder::Sphere(b.radius, 12, 8);
            place = Matrix4x4::Translate(Vector3(0, b.radius * 0.9f, 0));
        }
        // Into the stickman's space at the bind pose.
        Matrix4x4 toStickman =
            stickman->transform()->worldToLocalMatrix() * animated[i]->localToWorldMatrix();
        // The last argument is the bone the piece follows, the same index that the bind poses and
        // the renderers' bone lists use.
        body.Add(*piece, toStickman * place, BodyPart(static_cast<int>(i)), static_cast<int>(i));
    }
    auto bodyMesh = body.Build("Stickman");
    std::vector<Matrix4x4> bindposes;
    // Takes a vertex from the stickman's space into each bone's space at rest. This must happen
    // while the bones are still unturned, or the rest pose would come out bent. The copy can share
    // the result because it was built from the same table at the same seat.
    for (Transform* bone : animated)
        bindposes.push_back(bone->worldToLocalMatrix() * stickman->transform()->localToWorldMatrix());
    bodyMesh->set_bindposes(bindposes);

    // Both renderers share the mesh and materials and differ only in the bones they follow. The
    // bones go in table order, as the weights expect.
    auto skin = [&](GameObject* on, const std::vector<Transform*>& skeleton) {
        auto* renderer = on->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->set_sharedMesh(bodyMesh);
        for (Transform* t : skeleton)
            renderer->bones.push_back(t);
        renderer->rootBone = skeleton[kHips];
        renderer->set_sharedMaterials(bodyMaterials);
        return renderer;
    };
    parts.body = skin(stickman, animated);
    parts.copyBody = skin(copyRoot, physical);

    // The helmet: a plain renderer on the animated head, a skinned one (no bones) on the copy's.
    GameObject* helmet = animated[kHelmet]->gameObject();
    helmet->AddComponent<engine::MeshFilter>()->set_sharedMesh(helmetMesh);
    helmet->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(helmetMaterials);
    auto* copyHelmet = physical[kHelmet]->gameObject()->AddComponent<engine::SkinnedMeshRenderer>();
    copyHelmet->set_sharedMesh(helmetMesh);
    copyHelmet->set_sharedMaterials(helmetMaterials);

    // The physical copy: a body, a round or long collider and a joint to the parent per bone.
    std::vector<engine::Rigidbody*> bodies(bones.size(), nullptr);
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        // Leaves out the helmet, which hangs on the copy's head as a child and moves with it.
        if (b.mass <= 0) continue;
        GameObject* go = physical[i]->gameObject();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->set_mass(b.mass);
        rb->set_drag(0.1f);
        rb->set_angularDrag(0.5f);
        bodies[i] = rb;
        // The trunk gets long colliders, the head and limbs round ones.
        if (i == kHips || i == kSpine || i == kChest) {
            auto* c = go->AddComponent<engine::CapsuleCollider>();
            c->set_radius(b.radius);
            // The spine comes to 0.16 + 0.1 = 0.26, shorter than its drawn capsule of 0.36.
            c->set_height(i == kHips ? 0.3f : b.length + b.radius);
            c->set_direction(i == kHips ? 0 : 1);
            c->set_center(Vector3(0, i == kHips ? 0.04f : b.length * 0.5f, 0));
        } else {
            auto* c = go->AddComponent<engine::SphereCollider>();
            bool limb = b.direction.sqrMagnitude() > 0;
            // Takes the larger of a widened radius and a share of the length, so one ball covers a
            // fair part of a thin limb: the thigh compares 0.06 * 1.6 = 0.096 with 0.34 * 0.4 =
            // 0.136 and gets 0.136.
            c->set_radius(limb ? std::max(b.radius * 1.6f, b.length * 0.4f) : b.radius * 1.15f);
            c->set_center(limb ? End(b.direction, b.length * 0.5f) : Vector3(0, b.radius * 0.9f, 0));
        }
        // The parent's body already exists, since parents come first. The hips have no parent and
        // so no joint; the rest of the ragdoll hangs from them.
        if (b.parent >= 0 && bodies[static_cast<size_t>(b.parent)]) {
            auto* joint = go->AddComponent<engine::CharacterJoint>();
            joint->set_connectedBody(bodies[static_cast<size_t>(b.parent)]);
            joint->set_axis(Vector3::right());
            joint->set_swingAxis(Vector3::forward());
            // Elbows count as knees too: both bend far one way, from -90 to 5 degrees, and hardly
            // sideways.
            const bool knee = i == kLowerLegL || i == kLowerLegR || i == kLowerArmL || i == kLowerArmR;
            joint->set_lowTwistLimit({knee ? -90.0f : -30.0f});
            joint->set_highTwistLimit({knee ? 5.0f : 30.0f});
            // The head swings up to 30 degrees, knees and elbows 10, and the spine, chest,
            // shoulders and thighs 45.
            joint->set_swing1Limit({i == kHead ? 30.0f : knee ? 10.0f : 45.0f});
            joint->set_swing2Limit({i == kHead ? 30.0f : knee ? 10.0f : 45.0f});
        }
    }
    // Only the stickman is animated; the copy's bones are left to the physics. The animator comes
    // last, after the bind poses have recorded the rest pose.
    auto* animator = stickman->AddComponent<Animator>();
    // Found for certain, as RegisterAnimations ran at the top. The alternative controller is
    // registered too, but a rider starts with the default one.
    animator->runtimeAnimatorController = engine::RuntimeAnimatorController::Find(kDefaultController);
    parts.stickman = stickman;
    parts.helmet = helmet;
    parts.ragdollRoot = copyRoot;
    parts.originalHip = animated[kHips];
    parts.ragdollHip = physical[kHips];
    parts.copyHelmet = copyHelmet;
    parts.animator = animator;
    return parts;
}
