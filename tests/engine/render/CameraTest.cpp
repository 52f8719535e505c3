// Camera conversions need no GPU: they are checked against each other.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// The screen is fixed at 720 x 1280 before each test, and the expected pixel numbers below depend
// on it: the centre is (360, 640) and the full-screen aspect is 0.5625.
class CameraTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(720, 1280);
    }
    Camera* Make(Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

// One camera placement for the round trip; rect is the normalised part of the screen it draws to.
struct Pose {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
    Rect rect;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing parameter.
void PrintTo(const Pose& p, std::ostream* os) {
    *os << (p.orthographic ? "orthographic" : "perspective") << " at (" << p.position.x << ", "
        << p.position.y << ", " << p.position.z << ")";
}

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

// A world point goes to the screen and back, and the ray through its screen point passes through it.
TEST_P(CameraRoundTrip, WorldToScreenAndScreenToRayAgree) {
    const Pose& p = GetParam();
    Camera* cam = Make(p.position, p.euler);
    cam->orthographic = p.orthographic;
    cam->orthographicSize = 6;
    cam->rect = p.rect;
    // The targets are in the camera's own space, all in front of it, so local.z is also the depth
    // expected in screen.z whatever the pose.
    const Vector3 targets[] = {{0, 0, 10}, {3, -2, 25}, {-4, 5, 8}, {0.5f, 0.5f, 60}};
    for (Vector3 local : targets) {
        Vector3 world = cam->transform()->TransformPoint(local);
        Vector3 screen = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the view direction";
        Vector3 back = cam->ScreenToWorldPoint(screen);
        // The tolerance grows with depth, as a small screen error spreads with distance: 0.02 at
        // depth 10, 0.12 at depth 60.
        EXPECT_NEAR(Vector3::Distance(back, world), 0.0f, 2e-3f * local.z);
        Ray ray = cam->ScreenPointToRay(screen);
        // The ray need not start at the camera's position, so the point is projected onto the ray
        // from its own origin. With a unit direction, GetPoint(along) is the ray's closest point,
        // and the distance below is how far the ray misses.
        Vector3 toPoint = world - ray.origin;
        float along = Vector3::Dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(Vector3::Distance(ray.GetPoint(along), world), 0.0f, 2e-3f * local.z);
        // Viewport and screen coordinates describe the same place.
        Vector3 vp = cam->WorldToViewportPoint(world);
        Vector3 vs = cam->ViewportToScreenPoint(vp);
        EXPECT_NEAR(vs.x, screen.x, 1e-2f);
        EXPECT_NEAR(vs.y, screen.y, 1e-2f);
        Vector3 sv = cam->ScreenToViewportPoint(screen);
        EXPECT_NEAR(sv.x, vp.x, 1e-4f);
        Ray vray = cam->ViewportPointToRay(vp);
        EXPECT_NEAR(Vector3::Distance(vray.direction, ray.direction), 0.0f, 1e-4f);
    }
}

// The poses mix both projections with tilted cameras and partial rects, so an offset or aspect
// left out of one conversion but not its inverse shows up.
INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
                                           Pose{{2, 5, -10}, {25, 30, 0}, false, {0, 0, 1, 1}},
                                           Pose{{-3, 1, 4}, {-10, 200, 8}, false, {0.25f, 0.1f, 0.5f, 0.7f}},
                                           Pose{{1, 2, 3}, {30, -45, 0}, true, {0, 0, 1, 1}},
                                           Pose{{0, 0, 0}, {0, 90, 0}, true, {0.5f, 0.5f, 0.5f, 0.5f}}));

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndForwardIsPlusZ) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 360, 1e-3f);
    EXPECT_NEAR(centre.y, 640, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 360) << "+x is right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 640) << "+y is up";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    // Screen (0, 0) is the bottom-left corner, so its ray leans left and down while still going
    // forward.
    Ray r = cam->ScreenPointToRay({0, 0, 0});
    EXPECT_LT(r.direction.x, 0);
    EXPECT_LT(r.direction.y, 0);
    EXPECT_GT(r.direction.z, 0);
    // The vertical field of view spans the screen height.
    Vector3 top = cam->WorldToViewportPoint({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10});
    // At depth 10 a height of tan(30°) * 10, about 5.77, is the upper edge of a 60 degree vertical
    // field of view, which a new camera is expected to have.
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, OrthographicSwitchAtRunTimeChangesTheProjection) {
    Camera* cam = Make({0, 0, -10}, {0, 0, 0});
    Vector3 p{2, 0, 10};
    float perspectiveX = cam->WorldToViewportPoint(p).x;
    cam->orthographic = true;
    cam->orthographicSize = 4;
    // Half height 4, half width 4 * 720 / 1280: x = 2 lands at 0.5 + 2 / 4.5 / 2.
    EXPECT_NEAR(cam->WorldToViewportPoint(p).x, 0.5f + 2.0f / (4.0f * 0.5625f) * 0.5f, 1e-4f);
    // The camera is at z = -10, so the two points are 60 and 20 away, yet share one x.
    EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(2, 0, 50)).x, cam->WorldToViewportPoint(p).x, 1e-5f)
        << "distance does not shrink things";
    cam->orthographic = false;
    EXPECT_NEAR(cam->WorldToViewportPoint(p).x, perspectiveX, 1e-6f);
    // An off-centre point is needed: through the middle of the view both projections give the same
    // forward ray.
    Ray r = cam->ViewportPointToRay({0.9f, 0.1f, 0});
    cam->orthographic = true;
    Ray o = cam->ViewportPointToRay({0.9f, 0.1f, 0});
    EXPECT_EQ(o.direction, Vector3::forward());
    EXPECT_NE(r.direction, o.direction);
}

TEST_F(CameraTest, PixelRectFollowsTheNormalisedRectAndTheTarget) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    cam->rect = Rect(0.5f, 0.25f, 0.5f, 0.5f);
    // 0.5 * 720 = 360 and 0.25 * 1280 = 320 give the corner; the size is 360 x 640.
    EXPECT_EQ(cam->pixelRect(), Rect(360, 320, 360, 640));
    EXPECT_FLOAT_EQ(cam->aspect(), 360.0f / 640.0f);
    cam->rect = Rect(0.8f, -0.5f, 0.5f, 1.0f);  // clamped to the target
    // Across, 0.8 to 1.3 is cut at 1, leaving 0.2 * 720 = 144 pixels from 576. Upwards, -0.5 to
    // 0.5 is cut at 0, leaving 640.
    EXPECT_EQ(cam->pixelRect(), Rect(576, 0, 144, 640));
    cam->rect = Rect(0, 0, 1, 1);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    // A target texture replaces the screen as the base for pixel sizes: 256 / 128 = 2.
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // Created first on purpose: only its tag keeps it from being the main camera.
    Camera* other = Make({0, 0, 0}, {0, 0, 0}, "Untagged");
    Camera* first = Make({0, 0, 0}, {0, 0, 0});
    Camera* second = Make({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    second->gameObject()->SetActive(false);
    // One camera is still enabled here, but it is untagged, so there is no main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    Object::DestroyImmediate(other->gameObject());
    // The tagged cameras still exist, one disabled and one on an inactive object; neither counts.
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

}  // namespace
