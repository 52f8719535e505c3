// flume: the game. Starts in a window, or headless for tests, simulation and servers.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/WindowDriver.hpp"
#include "game/content/Autopilot.hpp"
#include "game/levels/LevelValidator.hpp"
#include "engine/platform/Resources.hpp"

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string logLevel = "info";
    std::string screenshot;
    std::string size = "720x1280";
    bool autopilot = false;
    std::string level;
    std::string report;
    std::string shots;
};

GameObject* Part(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> mat, Vector3 localPos, Vector3 euler = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(localPos);
    go->transform()->set_localEulerAngles(euler);
    go->AddComponent<MeshFilter>()->set_sharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::move(mat));
    return go;
}

std::shared_ptr<Material> Lit(const char* hex, float gloss = 0.0f) {
    auto m = Material::Create("Flume/Lit");
    m->set_color(Color::FromHex(hex));
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A stand-in "Game" scene until the game's own content arrives: a bend of the slide with flowing water,
// a boat with its rider and a splash, islands in the sea far below and the sky.
void BuildDemoGameScene() {
    GameObject::Create("Game");
    RenderSettings::fog = true;
    RenderSettings::fogColor = RenderSettings::skyHorizonColor;
    RenderSettings::fogStartDistance = 120;
    RenderSettings::fogEndDistance = 430;
    Shader::SetGlobalFloat("_CurvedWorldBendY", -0.6f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->set_eulerAngles({48, -35, 0});
    Light* light = sun->AddComponent<Light>();
    light->color = Color::FromHex("#FFF1DC");
    light->intensity = 0.62f;

    // The slide runs downhill along +z, swinging left and right.
    std::vector<Matrix4x4> frames;
    Vector3 pos;
    for (int i = 0; i < 90; ++i) {
        float yaw = 22.0f * std::sin(i * 0.07f);
        Quaternion q = Quaternion::Euler(7.0f, yaw, 0);
        frames.push_back(Matrix4x4::TRS(pos, q, Vector3::one()));
        pos += q * Vector3(0, 0, 2.0f);
    }
    TubeOptions tube;
    tube.radius = 3.2f;
    tube.arcDegrees = 200;
    tube.radialSegments = 22;
    tube.thickness = 0.35f;
    TubeMesh slide = MeshBuilder::Tube(frames, tube);
    GameObject* slideGo = GameObject::Create("Slide");
    slideGo->AddComponent<MeshFilter>()->set_sharedMesh(slide.mesh);
    slideGo->AddComponent<MeshRenderer>()->set_sharedMaterials(
        {Lit("#F2FAFF", 0.2f), Lit("#FFF4D6"), Lit("#3A7BFF", 0.3f)});
    GameObject* water = GameObject::Create("Water");
    water->AddComponent<MeshFilter>()->set_sharedMesh(
        MeshBuilder::TubeWater(frames, tube.radius, 118, 16, 0.45f));
    water->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create("Flume/Water"));

    // The boat floats at the bottom of the channel, a few metres down the slide.
    const Matrix4x4& at = frames[6];
    Quaternion heading = Quaternion::LookRotation(at.MultiplyVector(Vector3::forward()));
    GameObject* boat = GameObject::Create("Boat");
    boat->transform()->set_position(at.MultiplyPoint3x4(Vector3(0.3f, -tube.radius + 0.68f, 0)));
    boat->transform()->set_rotation(heading);
    Transform* b = boat->transform();
    Part("Hull", b, MeshBuilder::Box({1.1f, 0.4f, 1.9f}), Lit("#F2504B", 0.4f), {0, 0, 0});
    Part("Bow", b, MeshBuilder::Box({0.78f, 0.36f, 0.78f}), Lit("#F2504B", 0.4f), {0, 0.02f, 0.95f},
         {0, 45, 0});
    Part("Stripe", b, MeshBuilder::Box({1.14f, 0.1f, 1.94f}), Lit("#FFFFFF"), {0, 0.1f, 0});
    Part("Body", b, MeshBuilder::Capsule(0.19f, 0.8f), Lit("#FFFFFF"), {0, 0.58f, -0.2f});
    Part("Helmet", b, MeshBuilder::Sphere(0.21f), Lit("#FFD23F", 0.9f), {0, 1.08f, -0.2f});
    auto shadow = Material::Create("Flume/Transparent");
    shadow->set_color(Color(0.05f, 0.2f, 0.3f, 0.35f));
    Part("Shadow", b, MeshBuilder::Disc(0.95f), shadow, {0, -0.21f, 0});

    // Spray thrown up and out from both sides of the bow.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* splash = GameObject::Create("Splash", b);
        splash->transform()->set_localPosition({side * 0.55f, -0.1f, 0.7f});
        splash->transform()->set_localRotation(Quaternion::LookRotation({side * 1.0f, 1.4f, -0.6f}));
        auto* ps = splash->AddComponent<ParticleSystem>();
        ps->main.startLifetime = ParticleSystem::MinMaxCurve(0.35f, 0.7f);
        ps->main.startSpeed = ParticleSystem::MinMaxCurve(2.0f, 4.0f);
        ps->main.startSize = ParticleSystem::MinMaxCurve(0.12f, 0.3f);
        ps->main.gravityModifier = 1.2f;
        ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        ps->main.startColor = Color(1, 1, 1, 0.95f);
        ps->emission.rateOverTime = 70;
        ps->shape.shapeType = ParticleSystem::ShapeType::Cone;
        ps->shape.angle = 22;
        ps->shape.radius = 0.2f;
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.end = 0.5f;
        ps->colorOverLifetime.enabled = true;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = side > 0 ? 7u : 11u;
    }

    // The sea far below, with a few islands.
    auto sea = Material::Create("Flume/Unlit");
    sea->set_color(Color::FromHex("#43B7E8"));
    // Finely divided: the curved-world bend moves vertices, so a big quad needs many of them.
    Part("Sea", nullptr, MeshBuilder::Plane(900, 900, 60, 60), sea, {0, -70, 250});
    const Vector3 islands[] = {{-60, -69.5f, 110}, {70, -69.5f, 190}, {-30, -69.5f, 260}, {95, -69.5f, 70}};
    for (const Vector3& p : islands) {
        Part("Sand", nullptr, MeshBuilder::Disc(26, 28), Lit("#F6E3A1"), p);
        Part("Island", nullptr, MeshBuilder::Sphere(20, 18, 10), Lit("#3BC55A"), p + Vector3(0, -12, 0));
    }

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    Vector3 boatPos = b->position();
    cam->transform()->set_position(boatPos - heading * Vector3(0, 0, 6.5f) + Vector3(0, 3.6f, 0));
    cam->transform()->LookAt(boatPos + heading * Vector3(0, 0, 9));
    cam->AddComponent<Camera>()->fieldOfView = 60;
}

// Until the game's own scenes exist, "Loading" hands over to the demo "Game".
void RegisterScenes() {
    SceneManager::SetBuildList({
        {"Loading", [] { SceneManager::LoadScene("Game"); }},
        {"Game", [] { BuildDemoGameScene(); }},
    });
}

bool ParseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    int n = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%n", &w, &x, &h, &n) != 3 || (x != 'x' && x != 'X') ||
        n != static_cast<int>(text.size()))
        return false;
    return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

// Renders `frames` frames offscreen with the fixed headless frame time and writes the last one.
int RunScreenshot(const Options& opt, int w, int h) {
    GraphicsContext::Options o;
    o.offscreen = true;
    o.visible = false;
    o.vsync = false;
    o.width = w;
    o.height = h;
    std::string error;
    if (!GraphicsContext::Create(o, &error)) {
        std::fprintf(stderr, "flume: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    HeadlessDriver driver;
    int ran = driver.Run(opt.frames >= 0 ? std::max(1, opt.frames) : 60);
    bool ok = Graphics::SaveScreenshot(opt.screenshot);
    std::string scene = SceneManager::GetActiveScene()->name;
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    if (!ok) {
        std::fprintf(stderr, "flume: cannot write %s\n", opt.screenshot.c_str());
        return 1;
    }
    std::printf("flume: wrote a %dx%d screenshot of scene '%s' after %d frames to %s\n", Screen::width(),
                Screen::height(), scene.c_str(), ran, opt.screenshot.c_str());
    return 0;
}

// --autopilot: one race played by the autopilot through the real touch path, headless.
int RunAutopilotCommand(const Options& opt) {
    AutopilotOptions o;
    o.seed = opt.seed;
    o.level = opt.level;
    if (!opt.shots.empty()) {
        GraphicsContext::Options g;
        g.offscreen = true;
        g.visible = false;
        g.vsync = false;
        g.width = Screen::width();
        g.height = Screen::height();
        std::string error;
        if (!GraphicsContext::Create(g, &error)) {
            std::fprintf(stderr, "flume: cannot render offscreen: %s\n", error.c_str());
            return 1;
        }
        o.screenshotDir = opt.shots;
    }
    AutopilotReport report = RunAutopilot(o);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    if (!opt.shots.empty()) GraphicsContext::Destroy();
    if (!report.error.empty()) {
        std::fprintf(stderr, "flume: %s\n", report.error.c_str());
        return 2;
    }
    if (!opt.report.empty()) {
        FILE* f = std::fopen(opt.report.c_str(), "w");
        if (!f || std::fprintf(f, "%s\n", report.ToJson().c_str()) < 0 || std::fclose(f) != 0) {
            std::fprintf(stderr, "flume: cannot write the report to %s\n", opt.report.c_str());
            return 1;
        }
    } else {
        std::printf("%s\n", report.Summary().c_str());
    }
    if (!report.ended()) {
        std::fprintf(stderr, "flume: the race did not end within %.0f s of game time\n", o.timeLimit);
        return 3;
    }
    return 0;
}

// Opens the window; false when there is no display to show it on.
bool OpenWindow(WindowDriver& window, int w, int h) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || asked;
    if (!display) {
        std::printf("flume: no display for a window; running headless instead\n");
        return false;
    }
    GraphicsContext::Options o;
    o.width = w;
    o.height = h;
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("flume: no window (%s); running headless instead\n", error.c_str());
        return false;
    }
    // With no display SDL may fall back to its invisible offscreen driver: only use that when asked.
    if (GraphicsContext::videoDriver() == "offscreen" && !(asked && std::string(asked) == "offscreen")) {
        window.Close();
        std::printf("flume: no display for a window; running headless instead\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Flume Rush: steer your boat down the water slide and beat the field to the finish."};
    Options opt;
    cli.add_flag("--headless", opt.headless, "Run without a window (fixed 1/60 s frames)");
    cli.add_option("--frames", opt.frames, "Run N frames, then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", opt.seed, "Pin every random generator to this seed");
    cli.add_option("--data-dir", opt.dataDir, "Folder for saves and logs (default: XDG data folder)");
    cli.add_option("--log-level", opt.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    cli.add_option("--screenshot", opt.screenshot,
                   "Render offscreen, write the last frame to this PNG and exit");
    cli.add_option("--size", opt.size, "Window or screenshot size, WxH (default 720x1280)");
    cli.add_flag("--autopilot", opt.autopilot, "Play one whole race on its own (with --headless), then exit");
    cli.add_option("--level", opt.level, "With --autopilot: the level to play, e.g. \"Stages/Stage 1\"");
    cli.add_option("--report", opt.report, "With --autopilot: write the race report (JSON) to this file");
    cli.add_option(
        "--shots", opt.shots,
        "With --autopilot: render offscreen and save the start, race and finish screens in this folder");
    std::vector<std::string> validatePaths;
    CLI::App* validate = cli.add_subcommand(
        "validate", "Check level files for anything that would break a race (all shipped levels when none given)");
    validate->add_option("paths", validatePaths, "Level files (.json)");
    CLI11_PARSE(cli, argc, argv);
    if (*validate) return LevelValidator::RunCommand(validatePaths, Resources::Root(), stdout);
    int width = 0, height = 0;
    if (!ParseSize(opt.size, width, height)) {
        std::fprintf(stderr, "flume: --size wants WxH between 16 and 8192, got '%s'\n", opt.size.c_str());
        return 2;
    }
    Screen::SetSize(width, height);

    Log::Level level;
    if (Log::ParseLevel(opt.logLevel, level)) Log::SetLevel(level);
    if (opt.seed) Random::PinSeeds(*opt.seed);
    if (!opt.dataDir.empty()) SystemServices::SetUserDataFolder(opt.dataDir);
    const std::string dataDir = SystemServices::UserDataFolder();
    if (!Log::OpenFile(dataDir + "/flume.log"))
        Log::Warning("Cannot write the log file in '", dataDir, "'; logging to the terminal only");
    PlayerPrefs::Open(dataDir + "/prefs.db");

    if (opt.autopilot) {
        int rc = RunAutopilotCommand(opt);
        PlayerPrefs::Close();
        Log::Close();
        return rc;
    }

    RegisterScenes();
    SceneManager::LoadSceneImmediate(0);

    if (!opt.screenshot.empty()) {
        int rc = RunScreenshot(opt, width, height);
        PlayerPrefs::Close();
        Log::Close();
        return rc;
    }

    WindowDriver window;
    if (!opt.headless && OpenWindow(window, width, height)) {
        int ran = window.Run(opt.frames >= 0 ? opt.frames : -1);
        AppLoop::Shutdown();
        std::printf("flume: ran %d frames in a window (%.2f s of game time), scene '%s'\n", ran, Time::time(),
                    SceneManager::GetActiveScene()->name.c_str());
        SceneManager::UnloadAll();
        window.Close();
    } else {
        // Headless never touches SDL's video: the same frames with a fixed frame time and no GPU.
        HeadlessDriver driver;
        int frames = opt.frames >= 0 ? opt.frames : 600;
        int ran = driver.Run(frames);
        AppLoop::Shutdown();
        std::printf("flume: ran %d frames headless (%.2f s of game time), scene '%s'\n", ran, Time::time(),
                    SceneManager::GetActiveScene()->name.c_str());
        SceneManager::UnloadAll();
    }
    PlayerPrefs::Close();
    Log::Close();
    return 0;
}
