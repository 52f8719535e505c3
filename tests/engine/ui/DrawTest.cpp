// Draws canvases offscreen and checks the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SampleScreen.hpp"
#include "UiFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIRenderer.hpp"
#include "engine/ui/UISprites.hpp"

namespace ui_test {
namespace {

class ContextEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GraphicsContext::Destroy(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);

class DrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (!GraphicsContext::exists()) {
            GraphicsContext::Options o = GraphicsContext::Options::Offscreen();
            std::string error;
            if (!GraphicsContext::Create(o, &error)) GTEST_SKIP() << "no GL: " << error;
        }
        Screen::SetSize(720, 1280);
    }
    void Render() {
        Frames(2);
        ASSERT_TRUE(Graphics::ReadScreenPixels(pixels, width, height));
    }
    Color32 At(Vector2 p) const {
        return pixels[static_cast<size_t>(static_cast<int>(p.y) * width + static_cast<int>(p.x))];
    }
    static bool Near(Color32 a, Color b, int tol = 12) {
        Color32 c(b);
        return std::abs(a.r - c.r) <= tol && std::abs(a.g - c.g) <= tol && std::abs(a.b - c.b) <= tol;
    }
    // Centre of a rectangle in screen pixels.
    static Vector2 Centre(const Component* c) {
        Vector3 w[4];
        static_cast<const RectTransform*>(c->transform())->GetWorldCorners(w);
        return {(w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f};
    }
    std::vector<Color32> pixels;
    int width = 0, height = 0;
};

TEST_F(DrawTest, TheSampleScreenShowsItsPanelButtonsAndSkyInAFewBatches) {
    canvasGo->SetActive(false);
    ui_sample::SampleScreen s = ui_sample::BuildSampleScreen();
    Render();
    EXPECT_TRUE(Near(At({360, 1270}), Color::FromHex("#3FB6F2"), 20));
    EXPECT_TRUE(Near(At(Centre(s.panel) + Vector2(-250, 40)), Color::white()));
    // The claim button's face, left of its caption and below its shine.
    EXPECT_TRUE(Near(At(Centre(s.claim) + Vector2(-60, -25)), Color::FromHex("#3BC55A")));
    EXPECT_TRUE(Near(At(Centre(s.home) + Vector2(-40, -35)), Color::FromHex("#3A7BFF")));
    // The bar is filled to 65%: green at 60% of its length, grey at 70%.
    Vector3 bw[4];
    static_cast<RectTransform*>(s.bar->transform())->GetWorldCorners(bw);
    float y = (bw[0].y + bw[1].y) * 0.5f - 8;
    EXPECT_TRUE(Near(At({Mathf::Lerp(bw[0].x, bw[2].x, 0.3f), y}), Color::FromHex("#3BC55A")));
    EXPECT_TRUE(Near(At({Mathf::Lerp(bw[0].x, bw[2].x, 0.8f), y}), Color::FromHex("#DDE6EE")));
    // Shapes and icons share one atlas; texts one glyph atlas; the sky its gradient.
    EXPECT_LE(UIRenderer::lastDrawCalls(), 16);
    if (const char* dir = std::getenv("FLUME_TEST_PNG_DIR"))
        Graphics::SaveScreenshot(std::string(dir) + "/ui_sample.png");
}

// Captions that shrink to fit add glyphs of new sizes while a frame is drawn, so the glyph atlas is sent to
// the GPU again after another canvas has drawn its shapes, with nothing else sent in between. That upload
// must land in the glyph atlas: it once landed in whatever texture the last draw had left bound (the
// shapes' atlas), and panels and button faces vanished while icons showed glyphs.
TEST_F(DrawTest, TheShapesAtlasKeepsItsPicturesWhenGlyphsAreAddedBetweenCanvases) {
    canvasGo->SetActive(false);
    ui_sample::SampleScreen s = ui_sample::BuildSampleScreen();
    // The sample canvas ends on a shape, so its last draw leaves the shapes' atlas bound.
    Image* badge = MakeCentred("Badge", s.canvas->transform(), {300, 560}, {60, 60})
                       ->gameObject()
                       ->AddComponent<Image>();
    badge->sprite = UISprites::Square();
    badge->color = Color::FromHex("#FF9F1C");
    auto* overGo = GameObject::Create<RectTransform>("Over");
    auto* over = overGo->AddComponent<Canvas>();
    over->sortingOrder = s.canvas->sortingOrder + 1;
    overGo->AddComponent<CanvasScaler>();
    Text* caption = MakeCentred("Caption", overGo->transform(), {0, -500}, {700, 120})
                        ->gameObject()
                        ->AddComponent<Text>();
    caption->text = "SPIN AGAIN";
    const Vector2 panelAt = Centre(s.panel) + Vector2(-250, 40);
    const Vector2 claimAt = Centre(s.claim) + Vector2(-60, -25);
    // Both canvases show a size not rasterised yet in every frame.
    for (int size = 20; size <= 60; size += 4) {
        s.title->fontSize = size;
        caption->fontSize = size + 2;
        Render();
        EXPECT_TRUE(Near(At(panelAt), Color::white())) << "the panel is gone at caption size " << size;
        EXPECT_TRUE(Near(At(claimAt), Color::FromHex("#3BC55A")))
            << "the face is gone at caption size " << size;
    }
    if (const char* dir = std::getenv("FLUME_TEST_PNG_DIR"))
        Graphics::SaveScreenshot(std::string(dir) + "/ui_sample_resized_captions.png");
}

TEST_F(DrawTest, AWorldCanvasFloatsOverItsPointAndTakesTheCameraRay) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->set_position({0, 2, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();

    // As with any canvas, the mode comes first: a new canvas starts as a screen overlay.
    auto* plateGo = GameObject::Create<RectTransform>("Plate");
    auto* wc = plateGo->AddComponent<Canvas>();
    wc->renderMode = Canvas::RenderMode::WorldSpace;
    wc->faceCamera = true;
    auto* plate = plateGo->transformAs<RectTransform>();
    plate->set_sizeDelta({200, 60});
    plate->set_localScale({0.01f, 0.01f, 0.01f});
    plate->set_position({1, 3, 0});
    Image* bg = plateGo->AddComponent<Image>();
    bg->color = Color::FromHex("#FF9F1C");
    plateGo->transform()->set_eulerAngles({0, 70, 0});
    Render();
    // Turned to the camera, it shows its colour where the camera sees its centre.
    Vector3 sp = cam->WorldToScreenPoint({1, 3, 0});
    EXPECT_TRUE(Near(At({sp.x, sp.y}), Color::FromHex("#FF9F1C")));
    EXPECT_TRUE(Near(At({sp.x + 150, sp.y}), Color::black()));
    PointerEventData probe;
    probe.position = {sp.x, sp.y};
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(probe, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject.get(), plateGo);
}

// A fade or a dim is a small square from the atlas stretched over the whole screen: it must keep its
// colour right up to the screen's edges, not fade out towards them and show what is under it.
TEST_F(DrawTest, AStretchedSquareKeepsItsColourToTheScreensEdges) {
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::white();
    RectTransform* fill = MakeRect("Fade", root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image* fade = fill->gameObject()->AddComponent<Image>();
    fade->sprite = UISprites::Square();
    fade->color = Color::black();
    Render();
    const Vector2 points[] = {{0, 0}, {1, 640}, {718, 640}, {360, 1}, {360, 1278}, {40, 40}, {360, 640}};
    for (Vector2 p : points)
        EXPECT_TRUE(Near(At(p), Color::black(), 4))
            << "at " << p.x << ", " << p.y << " the fade lets through " << int(At(p).r);
}

}  // namespace
}  // namespace ui_test
