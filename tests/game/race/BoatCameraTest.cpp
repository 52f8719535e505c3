// The onboard camera: a revive on a bend brings the boat and the view back facing down the course, and
// a boat held high on the wall never fills more than a third of the view with its hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoatRaceFixture.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/SafePoints.hpp"

using engine::Vector3;

namespace race_test {

namespace {

// A straight run into a long bend to the right, with a deadly block in the bend.
constexpr const char* kBendLevel = R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [
    {"type": "straight", "length": 40}, {"type": "bend", "turn": "right", "angle": 80, "length": 160},
    {"type": "straight", "length": 80}]}, "start": {"at": 4}, "finish": {"at": 270},
    "objects": [{"kind": "deadly", "at": 150, "x": 0, "size": [6, 1, 1]}]})";

using P = engine::Vector2;

float Cross(P o, P a, P b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of points, counter-clockwise (monotone chain).
std::vector<P> ConvexHull(std::vector<P> p) {
    std::sort(p.begin(), p.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<P> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); h[k++] = p[i++])
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
    for (size_t i = p.size() - 1, t = k + 1; i > 0; h[k++] = p[--i])
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
    h.resize(k - 1);
    return h;
}

// The polygon's part inside the unit square (Sutherland-Hodgman against its four sides).
std::vector<P> ClipToView(std::vector<P> poly) {
    auto clip = [&](auto inside, auto cut) {
        std::vector<P> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cut(a, b));
        }
        poly = out;
    };
    auto atX = [](P a, P b, float x) { return P(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    auto atY = [](P a, P b, float y) { return P(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    clip([](P q) { return q.x >= 0; }, [&](P a, P b) { return atX(a, b, 0); });
    clip([](P q) { return q.x <= 1; }, [&](P a, P b) { return atX(a, b, 1); });
    clip([](P q) { return q.y >= 0; }, [&](P a, P b) { return atY(a, b, 0); });
    clip([](P q) { return q.y <= 1; }, [&](P a, P b) { return atY(a, b, 1); });
    return poly;
}

// The share of the view the boat's hull takes: the outline of its mesh's points seen by the camera
// (their convex hull in the viewport), clipped to the view.
float HullShare(Boat* boat, const engine::Camera* camera) {
    std::vector<P> seen;
    for (engine::MeshFilter* f : boat->look->curBoat->GetComponentsInChildren<engine::MeshFilter>()) {
        if (!f->sharedMesh()) continue;
        const engine::Matrix4x4 toWorld = f->transform()->localToWorldMatrix();
        for (const Vector3& v : f->sharedMesh()->vertices()) {
            const Vector3 p = camera->WorldToViewportPoint(toWorld.MultiplyPoint3x4(v));
            if (p.z > camera->nearClipPlane) seen.emplace_back(p.x, p.y);
        }
    }
    const std::vector<P> outline = ClipToView(ConvexHull(seen));
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) * 0.5f;
}

}  // namespace

class BoatCameraTest : public BoatRaceTest {
protected:
    void SetUp() override {
        BoatRaceTest::SetUp();
        BuildCameras();
    }
    static HC::Core::CameraManager* Cameras() { return HC::Core::CameraManager::instance.get(); }
};

TEST_F(BoatCameraTest, ARevivedBoatAndItsViewFaceDownTheCourseOnABend) {
    const LevelData level = ReadLevel(kBendLevel);
    BuildLevel(kBendLevel);
    Frames(1);
    Boat* me = player();
    ASSERT_TRUE(me);
    me->gameObject()->AddComponent<SafePoints>();
    StartRace();
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 25));
    Frames(120);  // the wreck tumbles, the camera watches it
    session->Revive();
    ASSERT_TRUE(me->Revive(1.0f));
    Frames(2);
    const float at = level.path.NearestDistance(me->transform()->position());
    ASSERT_GT(at, 45) << "revived in the bend";
    const Vector3 course = level.path.Sample(at).forward();
    // The body is unturned; the heading is the course's, once.
    EXPECT_GT(Vector3::Dot(me->transform()->forward(), Vector3::forward()), 0.999f);
    EXPECT_GT(Vector3::Dot(me->graphic->forward(), course), 0.97f) << "the boat faces down the slide";
    const engine::Camera* camera = Cameras()->mainCamera.get();
    const Vector3 look = camera->transform()->forward();
    EXPECT_GT(Vector3::Dot(Vector3(look.x, 0, look.z).normalized(), course), 0.97f) << "so does the view";
    // On board at once: behind the boat, close to it.
    const Vector3 fromBoat = camera->transform()->position() - me->transform()->position();
    EXPECT_LT(fromBoat.magnitude(), 2.0f);
    EXPECT_LT(Vector3::Dot(fromBoat, course), 0.0f);
    Frames(180);
    EXPECT_FALSE(me->isDead());
    EXPECT_GT(level.path.NearestDistance(me->transform()->position()), at + 5) << "and races on";
}

TEST_F(BoatCameraTest, HighOnTheWallTheHullFillsAtMostAThirdOfTheView) {
    const LevelData level = ReadLevel(Straight(600));
    BuildLevel(Straight(600));
    StartRace();
    Boat* me = player();
    ASSERT_TRUE(me);
    const engine::Camera* camera = Cameras()->mainCamera.get();
    Frames(90);  // past the swing-in
    EXPECT_LE(HullShare(me, camera), 1.0f / 3.0f) << "in the middle of the slide";
    for (const engine::KeyCode key : {engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow}) {
        // Steered up the wall until the boat rides high on it, then let go: it slides back down.
        script->KeyDown(script->frame() + 1, key);
        bool released = false;
        float highest = 0, worst = 0;
        for (int frame = 0; frame < 60 * 5; ++frame) {
            Frames(1);
            ASSERT_FALSE(me->isDead()) << me->deathCause;
            const float half = level.path.Sample(me->courseDistance).width * 0.5f;
            const float up = std::fabs(me->courseLateral) / half;
            highest = std::max(highest, up);
            if (!released && (up > 0.65f || frame > 60 * 3)) {
                script->KeyUp(script->frame() + 1, key);
                released = true;
            }
            worst = std::max(worst, HullShare(me, camera));
        }
        EXPECT_GT(highest, 0.65f) << "the boat rode high on the wall";
        EXPECT_LE(worst, 1.0f / 3.0f) << "the hull's share of the view";
    }
}

}  // namespace race_test
