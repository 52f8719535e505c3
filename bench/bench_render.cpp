// Renderer cost: CPU time to submit one frame of 300 mesh renderers and 20 particle systems, and the
// offscreen frame rate of the whole frame at 720x1280 (llvmpipe here: the GPU is the CPU too).
// Last line: render_cpu_ms (median submission time of one frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"

using namespace engine;

namespace {

// A race-like view: renderers scattered along 150 m of course ahead of the camera, a few materials shared
// between them (hulls, riders, track props), and splash effects.
void BuildScene() {
    SceneManager::UnloadAll();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->set_position({0, 4, -8});
    cam->transform()->LookAt({0, 0, 20});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.6f;
    Shader::SetGlobalFloat("_CurvedWorldBendY", -0.6f);

    std::vector<std::shared_ptr<Mesh>> meshes = {
        MeshBuilder::Box({1, 0.5f, 2}), MeshBuilder::Sphere(0.3f, 12, 8),
        MeshBuilder::Capsule(0.2f, 0.9f, 10), MeshBuilder::Cylinder(0.4f, 1, 12)};
    const char* colours[] = {"#F2504B", "#FF9F1C", "#FFD23F", "#3BC55A",
                             "#3A7BFF", "#9B5DE5", "#FF6FB5", "#FFFFFF"};
    std::vector<std::shared_ptr<Material>> mats;
    for (const char* c : colours) {
        auto m = Material::Create("Flume/Lit");
        m->set_color(Color::FromHex(c));
        mats.push_back(m);
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("Prop");
        float z = 2.0f + (i % 50) * 3.0f;
        float x = std::sin(i * 1.7f) * 5.0f;
        go->transform()->set_position({x, std::cos(i * 0.9f) * 1.5f, z});
        go->transform()->set_eulerAngles({0, i * 13.0f, 0});
        go->AddComponent<MeshFilter>()->set_sharedMesh(meshes[static_cast<size_t>(i) % meshes.size()]);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(mats[static_cast<size_t>(i * 7) % mats.size()]);
    }
    auto spray = Material::Create("Flume/ParticlesAlpha");
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Splash");
        go->transform()->set_position({(i % 5) * 2.0f - 4.0f, 0, 5.0f + i * 4.0f});
        go->transform()->set_eulerAngles({-90, 0, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->set_sharedMaterial(spray);
        ps->main.startLifetime = 1.0f;
        ps->main.startSpeed = ParticleSystem::MinMaxCurve(2, 4);
        ps->main.startSize = ParticleSystem::MinMaxCurve(0.2f, 0.5f);
        ps->main.gravityModifier = 1;
        ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        ps->emission.rateOverTime = 60;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = static_cast<uint32_t>(i + 1);
    }
    // Warm up: particles fill in, meshes and programs reach the GPU.
    for (int i = 0; i < 90; ++i)
        AppLoop::Frame(1.0 / 60.0);
    Graphics::Finish();
}

// Submission only: the particles step between iterations; the GPU finishes outside the timed part.
double SubmitOnce() {
    ParticleSystem::StepAll();
    auto t0 = std::chrono::steady_clock::now();
    Graphics::RenderFrame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Graphics::Finish();
    return ms;
}

void BM_SubmitFrame300Meshes20Particles(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(SubmitOnce() / 1000.0);
    state.counters["draws"] = Graphics::stats().drawCalls;
    state.counters["batches"] = Graphics::stats().materialChanges;
}
BENCHMARK(BM_SubmitFrame300Meshes20Particles)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole frame, GPU included (the offscreen frame rate).
void BM_OffscreenFrame720x1280(benchmark::State& state) {
    for (auto _ : state) {
        AppLoop::Frame(1.0 / 60.0);
        Graphics::Finish();
    }
}
BENCHMARK(BM_OffscreenFrame720x1280)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen(720, 1280);
    std::string error;
    if (!GraphicsContext::Create(o, &error)) {
        std::fprintf(stderr, "bench_render: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    BuildScene();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const int frames = 200;
    std::vector<double> submit, engineOnly;
    for (int i = 0; i < frames; ++i)
        submit.push_back(SubmitOnce());
    std::sort(submit.begin(), submit.end());
    const Graphics::FrameStats st = Graphics::stats();
    Graphics::skipDrawCalls = true;
    for (int i = 0; i < frames; ++i)
        engineOnly.push_back(SubmitOnce());
    Graphics::skipDrawCalls = false;
    std::sort(engineOnly.begin(), engineOnly.end());
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        AppLoop::Frame(1.0 / 60.0);
        Graphics::Finish();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    std::printf("render_draw_calls: %d (%d material batches, %d programs, %d triangles, %d culled)\n",
                st.drawCalls, st.materialChanges, st.programChanges, st.triangles, st.culledRenderers);
    std::printf("offscreen_fps_720x1280: %.1f\n", frames / s);
    // The engine's share: culling, sorting, batching, state, uniforms and buffer uploads, no draw calls.
    std::printf("render_engine_cpu_ms: %.3f\n", engineOnly[engineOnly.size() / 2]);
    // Everything the submitting thread spends, llvmpipe's vertex work inside the draw calls included.
    std::printf("render_cpu_ms: %.3f\n", submit[submit.size() / 2]);
    return 0;
}
