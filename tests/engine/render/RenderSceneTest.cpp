// Draws small scenes offscreen and checks the picture.
#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/render/CommandBuffer.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

using namespace engine;
using render_test::ColorDistance;

namespace {

// Scene builders shared by the tests below. Objects are made fresh in each test, after UseContext
// has provided a context to draw with.
class RenderSceneTest : public render_test::RenderTest {
protected:
    MeshRenderer* MakeBox(Vector3 pos, std::shared_ptr<Material> mat, Vector3 size = Vector3::one()) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->set_position(pos);
        // Each call builds a new mesh, so two boxes of equal size still do not share one.
        go->AddComponent<MeshFilter>()->set_sharedMesh(MeshBuilder::Box(size));
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(std::move(mat));
        return r;
    }
    static std::shared_ptr<Material> Lit(Color c) {
        auto m = Material::Create("Flume/Lit");
        m->set_color(c);
        return m;
    }
    // Unlit colours reach the screen unchanged by lights, which lets tests compare them for exact
    // equality, where Lit ones need ranges.
    static std::shared_ptr<Material> Unlit(Color c) {
        auto m = Material::Create("Flume/Unlit");
        m->set_color(c);
        return m;
    }
    // Bounding rows of the pixels close to `c`, or {-1, -1}.
    std::pair<int, int> RowsOf(Color32 c, int tolerance = 8) const {
        // Scans from the bottom row up. The first matching row sets lo once, and later ones keep
        // moving hi; the break leaves a row at its first match. Matches in rows 40, 41 and 45 give
        // {40, 45}, so rows in between need not match.
        int lo = -1, hi = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (ColorDistance(Pixel(x, y), c) <= tolerance) {
                    if (lo < 0) lo = y;
                    hi = y;
                    break;
                }
        return {lo, hi};
    }
};

TEST_F(RenderSceneTest, LitBoxShowsItsColourWhereItIsAndSkyElsewhere) {
    UseContext(96, 128);
    Camera* cam = MakeCamera({0, 2.2f, -4}, {0, 0.4f, 0});
    MakeSun({50, 150, 0});  // from behind the box, so the top is lit and the front is not
    MakeBox({0, 0, 0}, Lit(Color(0.23f, 0.48f, 1.0f)), {1.5f, 1.5f, 1.5f});
    RenderAndRead();
    Dump("lit_box");

    // The box is 1.5 units on a side, so its top face is at y = 0.75 and its front face at z =
    // -0.75. Projecting points on those faces finds the pixels without fixed coordinates.
    Vector3 topCentre = cam->WorldToScreenPoint({0, 0.75f, 0});
    Vector3 frontCentre = cam->WorldToScreenPoint({0, -0.3f, -0.75f});
    Color32 top = Pixel(static_cast<int>(topCentre.x), static_cast<int>(topCentre.y));
    Color32 front = Pixel(static_cast<int>(frontCentre.x), static_cast<int>(frontCentre.y));
    for (Color32 c : {top, front}) {
        // Both faces must keep the blue hue, however much light they get.
        EXPECT_GT(c.b, 150);
        EXPECT_LT(c.r, c.b / 2);
    }
    EXPECT_GT(top.b + top.g, front.b + front.g + 40) << "the face towards the light is brighter";
    // The sky: deep cyan straight up, near white at the horizon.
    Color32 sky = Pixel(2, height - 2);
    EXPECT_GT(sky.b, sky.r + 40);
    EXPECT_GT(sky.b, 200);
    // A point 1000 units ahead at the camera's own height lands practically on the horizon. The
    // camera looks down, so that row is above the middle of the picture; the assert makes sure it
    // is also below the sky sample and inside the picture.
    Vector3 horizon = cam->WorldToScreenPoint(cam->transform()->position() + Vector3(0, 0, 1000));
    ASSERT_LT(horizon.y, height - 2);
    EXPECT_LT(ColorDistance(Pixel(2, static_cast<int>(horizon.y)), Color32(RenderSettings::skyHorizonColor)),
              12);
}

TEST_F(RenderSceneTest, CullingMaskLeavesOutOtherLayers) {
    UseContext(64, 64);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    MeshRenderer* box = MakeBox({0, 0, 0}, Unlit(Color::green()));
    // The layer number is the bit position that the mask below clears.
    box->gameObject()->set_layer(8);

    RenderAndRead();
    EXPECT_EQ(Pixel(32, 32), Color32(0, 255, 0, 255));
    // Clears bit 8 and leaves the other layers visible, so the box goes and the black background
    // shows.
    cam->cullingMask = ~(1u << 8);
    RenderAndRead();
    EXPECT_EQ(Pixel(32, 32), Color32(0, 0, 0, 255));
    box->set_enabled(false);
    // The mask lets every layer through again, so the disabled renderer is the one reason left for
    // an empty picture.
    cam->cullingMask = ~0u;
    RenderAndRead();
    EXPECT_EQ(Pixel(32, 32), Color32(0, 0, 0, 255)) << "a disabled renderer draws nothing";
}

TEST_F(RenderSceneTest, PropertyBlockRecoloursOneRendererAndLeavesTheSharedMaterial) {
    UseContext(64, 32);
    Camera* cam = MakeCamera({0, 0, -6}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    auto shared = Unlit(Color::red());
    MakeBox({-1.5f, 0, 0}, shared);
    // Both boxes hold the same material object, so a colour written to the material itself would
    // show on both.
    MeshRenderer* right = MakeBox({1.5f, 0, 0}, shared);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::blue());
    right->SetPropertyBlock(block);

    RenderAndRead();
    // Seven pixels to either side of the middle falls inside the left and the right box.
    EXPECT_EQ(Pixel(width / 2 - 7, height / 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(width / 2 + 7, height / 2), Color32(0, 0, 255, 255));
    // The block overrides the colour for its renderer alone; the material still says red.
    EXPECT_EQ(shared->color(), Color::red());
    MaterialPropertyBlock back;
    right->GetPropertyBlock(back);
    EXPECT_EQ(back.GetColor("_Color"), Color::blue());

    // material() makes a private copy: changing it leaves the other box alone.
    right->SetPropertyBlock(MaterialPropertyBlock());
    // The block was just replaced by an empty one. With the old block in place its blue would
    // still cover the green set here.
    right->material()->set_color(Color::green());
    RenderAndRead();
    EXPECT_EQ(Pixel(width / 2 - 7, height / 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(width / 2 + 7, height / 2), Color32(0, 255, 0, 255));
}

TEST_F(RenderSceneTest, CamerasDrawByDepthIntoTheirViewports) {
    UseContext(64, 32);
    Camera* back = MakeCamera({0, 0, -5}, {0, 0, 0});
    back->clearFlags = Camera::ClearFlags::SolidColor;
    back->backgroundColor = Color::blue();
    back->depth = 0;
    Camera* front = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Untagged, so that the other camera is the one Camera::main() can find.
    front->gameObject()->tag = "Untagged";
    front->clearFlags = Camera::ClearFlags::SolidColor;
    front->backgroundColor = Color::red();
    // The left half of the viewport: columns 0 to 31 of 64. Column 5 lies inside it and column 58
    // outside.
    front->rect = Rect(0, 0, 0.5f, 1);
    // Higher depth draws later, so red lands on top of the blue that already filled the screen.
    front->depth = 1;
    RenderAndRead();
    EXPECT_EQ(Pixel(5, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(58, 16), Color32(0, 0, 255, 255));
    // Swapping the depths draws the full-screen camera last, over the other.
    back->depth = 2;
    RenderAndRead();
    EXPECT_EQ(Pixel(5, 16), Color32(0, 0, 255, 255));
    // The main camera is chosen by its tag, and neither depth nor drawing order changes that.
    EXPECT_EQ(Camera::main(), back);
}

TEST_F(RenderSceneTest, CameraRendersIntoItsTargetTexture) {
    UseContext(32, 32);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1, 1);
    // Twice as wide as high, unlike the square screen, so the aspect check below shows that the
    // camera takes its shape from the target.
    auto rt = RenderTexture::Create(40, 20);
    cam->targetTexture = rt;
    MakeBox({0, 0, 0}, Unlit(Color::yellow()));
    RenderAndRead();
    std::vector<Color32> px;
    ASSERT_TRUE(rt->ReadPixels(px));
    // Pixels are stored row by row: 10 * 40 + 20 is the centre (20, 10), on the box, and 1 * 40 +
    // 1 is (1, 1), near the corner and clear of it.
    EXPECT_EQ(px[10 * 40 + 20], Color32(Color::yellow()));
    EXPECT_EQ(px[1 * 40 + 1], Color32(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // No camera drew on the screen: it is cleared to black.
    EXPECT_EQ(Pixel(16, 16), Color32(0, 0, 0, 255));

    // Drawn on request between frames, after a change.
    cam->backgroundColor = Color(1, 0, 1, 1);
    // Draws at once, without running a frame, so the texture can be read on the next line.
    cam->Render();
    ASSERT_TRUE(rt->ReadPixels(px));
    EXPECT_EQ(px[1 * 40 + 1], Color32(255, 0, 255, 255));

    // ReadPixels copies from the active render target into a texture.
    Texture2D copy(40, 20, false);
    RenderTexture::set_active(rt.get());
    copy.ReadPixels(Rect(0, 0, 40, 20), 0, 0);
    // The active target is shared state. Null puts the screen back, so later reads do not go to
    // this texture.
    RenderTexture::set_active(nullptr);
    EXPECT_EQ(Color32(copy.GetPixel(20, 10)), Color32(Color::yellow()));
}

TEST_F(RenderSceneTest, CommandBufferDrawsRendererSubMeshWithItsOwnViewIntoATexture) {
    UseContext(32, 32);
    MeshRenderer* box = MakeBox({10, 0, 0}, Unlit(Color::red()));
    auto rt = RenderTexture::Create(16, 16, 0);
    CommandBuffer cb;
    cb.SetRenderTarget(rt);
    cb.ClearRenderTarget(true, true, Color::clear());
    // Looking at the box from -z with an orthographic view two units wide.
    Matrix4x4 view = Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::Translate(Vector3(-10, 0, 5));
    // The translation applies first: the box centre (10, 0, 0) moves to (0, 0, 5), and the flip
    // makes it (0, 0, -5), in front of a view that looks down -z and between the planes at 0.1 and
    // 20. The box is one unit wide in a view of two, so it covers pixels 4 to 12 of 16: (8, 8)
    // hits it and (0, 0) does not.
    cb.SetViewProjectionMatrices(view, Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 20));
    cb.SetViewport(Rect(0, 0, 16, 16));
    // The material given here replaces the renderer's own red one for this draw, which is why
    // green is expected.
    cb.DrawRenderer(box, Unlit(Color::green()), 0);
    // Runs the recorded commands right away; no camera and no frame take part.
    Graphics::ExecuteCommandBuffer(cb);
    std::vector<Color32> px;
    ASSERT_TRUE(rt->ReadPixels(px));
    EXPECT_EQ(px[8 * 16 + 8], Color32(0, 255, 0, 255));
    EXPECT_EQ(px[0], Color32(0, 0, 0, 0)) << "outside the box: the clear colour";
    // Target, clear, matrices, viewport and draw count as one command apiece.
    EXPECT_EQ(cb.sizeInCommands(), 5);
}

TEST_F(RenderSceneTest, CurvedWorldLiftsFarObjectsWhereCurvedWorldApplySaysItWill) {
    UseContext(64, 128);
    Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // A narrow view magnifies the box, which would otherwise be too small at 100 units to measure
    // its rows.
    cam->fieldOfView = 20;
    MakeBox({0, 0, 100}, Unlit(Color::white()), {4, 1, 1});
    RenderAndRead();
    auto flat = RowsOf(Color32(255, 255, 255, 255));
    ASSERT_GE(flat.first, 0);

    // Affects every shader that reads it until the fixture clears the globals after the test.
    Shader::SetGlobalFloat("_CurvedWorldBendY", -0.6f);
    RenderAndRead();
    auto bent = RowsOf(Color32(255, 255, 255, 255));
    Dump("curved");
    ASSERT_GE(bent.first, 0);
    EXPECT_GT(bent.first, flat.first + 5) << "a negative bend lifts the far box";
    // The screen row of the box centre as the helper predicts it.
    Vector3 predicted = cam->WorldToScreenPoint(CurvedWorld::Apply(Vector3(0, 0, 100), *cam));
    // The shader bends the drawn vertices and CurvedWorld::Apply bends a point on the CPU.
    // Comparing the middle of the drawn rows with the projected point catches the two formulas
    // drifting apart.
    EXPECT_NEAR(predicted.y, (bent.first + bent.second) * 0.5f, 3.0f);
}

TEST_F(RenderSceneTest, FrustumCullingSkipsWhatTheCameraCannotSeeAndIdenticalDrawsGoOutAsOne) {
    UseContext(64, 64);
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    auto mat = Unlit(Color::white());
    // One mesh for all 20 boxes. It replaces the mesh MakeBox creates, since draws can be merged
    // here only if both mesh and material are the same objects.
    auto mesh = MeshBuilder::Box({0.5f, 0.5f, 0.5f});
    std::vector<Vector3> placed;
    for (int i = 0; i < 20; ++i) {
        // A grid of 5 columns and 4 rows, x from -2 to 2 and y from -2 to 1. The integer division
        // picks the row: i = 7 gives (0, -1).
        Vector3 p(static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0);
        MeshRenderer* r = MakeBox(p, mat);
        r->GetComponent<MeshFilter>()->set_sharedMesh(mesh);
        placed.push_back(p);
    }
    for (int i = 0; i < 5; ++i)
        MakeBox({0, 0, -20.0f - i}, mat);  // behind the camera
    RenderAndRead();
    // The counters describe the frame just rendered, so read them before another one runs.
    const auto& st = Graphics::stats();
    EXPECT_EQ(st.visibleRenderers, 20);
    EXPECT_EQ(st.culledRenderers, 5);
    EXPECT_EQ(st.drawCalls, 1) << "20 boxes of one mesh and material: one instanced draw";
    EXPECT_EQ(st.materialChanges, 1);
    // A box has 6 faces of 2 triangles, hence 12 per instance.
    EXPECT_EQ(st.triangles, 20 * 12);
    // Each instance sits at its own place, with the gaps between them left clear.
    for (const Vector3& p : placed) {
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_EQ(Pixel(static_cast<int>(s.x), static_cast<int>(s.y)), Color32(255, 255, 255, 255));
        // Boxes are half a unit wide and one unit apart, so half a unit along both axes is the
        // middle of the gap to the diagonal neighbour.
        Vector3 gap = cam->WorldToScreenPoint(p + Vector3(0.5f, 0.5f, 0));
        EXPECT_EQ(Pixel(static_cast<int>(gap.x), static_cast<int>(gap.y)), Color32(0, 0, 0, 255));
    }
}

TEST_F(RenderSceneTest, OverlayPassesDrawOnTopInPixelCoordinatesAfterTheCameras) {
    UseContext(64, 64);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    MakeBox({0, 0, 0}, Unlit(Color::red()));  // covers about pixels 26..38
    auto quad = MeshBuilder::Quad(1, 1);
    auto ui = Material::Create("UI/Default");
    ui->set_color(Color(0, 0, 1, 0.5f));
    std::vector<int> order;
    // Zero means the third pass has not been added yet.
    int later = 0;
    // Passes run in ascending order of the number given last: this one at 10 comes before the one
    // at 20.
    int first = Graphics::AddOverlayPass(
        [&] {
            order.push_back(1);
            // A 10 x 10 pixel square from (22, 22) to (32, 32).
            Graphics::DrawMeshNow(*quad, Matrix4x4::TRS({27, 27, 0}, Quaternion::identity(), {10, 10, 1}),
                                  *ui);
            // Adding a pass while passes are running must not disturb the current frame. The guard
            // registers it once, although this callback runs again in the second frame.
            if (!later) later = Graphics::AddOverlayPass([&] { order.push_back(3); }, 5);
        },
        10);
    int second = Graphics::AddOverlayPass([&] { order.push_back(2); }, 20);
    RenderAndRead();
    // The square spans 22 to 32 and the box about 26 to 38, so 30 is in both, 23 in the square
    // alone and 35 in the box alone.
    Color32 overBox = Pixel(30, 30), overSky = Pixel(23, 23), box = Pixel(35, 35);
    // Half of 255 is 127.5, and the tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(overBox.r, 128, 2) << "half-transparent blue over the red box";
    EXPECT_NEAR(overBox.b, 128, 2);
    EXPECT_NEAR(overSky.b, 128, 2);
    EXPECT_EQ(overSky.r, 0);
    EXPECT_EQ(box, Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(5, 5), Color32(0, 0, 0, 255));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    order.clear();
    RenderAndRead();
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}))
        << "the pass added during the frame runs from the next, by order";
    // The callbacks hold references to this test's locals, so they have to be removed before it
    // returns, or a later frame would call into dead variables.
    for (int id : {first, second, later})
        Graphics::RemoveOverlayPass(id);
}

TEST_F(RenderSceneTest, FogFadesFarObjectsToTheFogColour) {
    UseContext(32, 32);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    // So narrow a view keeps the box over the sampled centre pixel although it is 50 units away.
    cam->fieldOfView = 3;
    MakeBox({0, 0, 50}, Unlit(Color::red()), {2, 2, 1});
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0, 1, 0, 1);
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 60;
    RenderAndRead();
    Color32 c = Pixel(16, 16);
    // 49.5 units away: about 80% of the way into the fog.
    EXPECT_NEAR(c.g, 0.79 * 255, 12);
    // The near face is at 49.5, so the fog share is (49.5 - 10) / (60 - 10) = 0.79. That leaves
    // 0.21 of the red, about 54 of 255.
    EXPECT_NEAR(c.r, 0.21 * 255, 12);
}

TEST_F(RenderSceneTest, AdditiveParticlesBrightenWhereTheyAre) {
    UseContext(32, 32);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1);
    GameObject* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->set_sharedMaterial(Material::Create("Flume/ParticlesAdditive"));
    // No speed, no steady emission and no shape leave exactly one particle, from Emit(1), sitting
    // at the object's origin in front of the camera.
    ps->main.startSpeed = 0;
    ps->main.startSize = 3;
    ps->main.startColor = Color(1, 0.5f, 0, 1);
    ps->emission.rateOverTime = 0;
    ps->shape.enabled = false;
    ps->Emit(1);
    RenderAndRead();
    Color32 c = Pixel(16, 16);
    // Adding the particle to the 0.2 grey takes red past 1, where it clamps, and green to about
    // 0.7 or 178. Blue gains nothing and stays at 51, which ordinary alpha blending would have
    // lowered.
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 100);
    EXPECT_LT(c.b, 60);
    EXPECT_EQ(ColorDistance(Pixel(1, 1), Color32(Color(0.2f, 0.2f, 0.2f, 1))), 0)
        << "a corner keeps the background";
}

}  // namespace
