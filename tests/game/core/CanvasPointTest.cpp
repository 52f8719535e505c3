#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/Utilities.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using namespace engine::ui;
using HC::Core::Utilities;

namespace {

// A 720x1280 screen with an overlay canvas of 1080x1920 units, and a game camera at the origin
// looking down +z with a 90 degree vertical field of view: at 10 units the view is 11.25 x 20.
class CanvasPoint : public testing_support::EngineTest {
protected:
    Canvas* canvas = nullptr;
    Camera* worldCam = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(720, 1280);
        auto* go = GameObject::Create<RectTransform>("Canvas");
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<CanvasScaler>();
        worldCam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        worldCam->fieldOfView = 90;
        Canvas::ForceUpdateCanvases();
    }
};

TEST_F(CanvasPoint, WorldPointsLandOnTheCanvasRectangle) {
    struct {
        Vector3 world;
        Vector2 canvasPoint;
    } cases[] = {
        {{0, 0, 10}, {0, 0}},            // the middle of the view
        {{5.625f, 10, 10}, {540, 960}},  // the top-right corner
        {{-5.625f, -10, 10}, {-540, -960}},
        {{2.8125f, 0, 10}, {270, 0}},
    };
    for (const auto& c : cases) {
        Vector2 p = Utilities::WorldToCanvasPoint(canvas, c.world, worldCam, nullptr);
        EXPECT_NEAR(p.x, c.canvasPoint.x, 0.5f);
        EXPECT_NEAR(p.y, c.canvasPoint.y, 0.5f);
    }
}

TEST_F(CanvasPoint, AlignedRectSitsOverTheWorldPoint) {
    auto* popup =
        GameObject::Create<RectTransform>("Popup", canvas->transform())->transformAs<RectTransform>();
    Utilities::AllignRectToWorldPoint(popup, Vector3(2.8125f, 5, 10), worldCam, nullptr);
    EXPECT_NEAR(popup->localPosition().x, 270, 0.5f);
    EXPECT_NEAR(popup->localPosition().y, 480, 0.5f);
    EXPECT_EQ(popup->localPosition().z, 0.0f);

    auto* loose = GameObject::Create<RectTransform>("Loose")->transformAs<RectTransform>();
    loose->set_localPosition(Vector3(1, 2, 3));
    Utilities::AllignRectToWorldPoint(loose, Vector3(2.8125f, 5, 10), worldCam, nullptr);
    EXPECT_EQ(loose->localPosition(), Vector3(1, 2, 3));  // no canvas: nothing to align to
}

}  // namespace
