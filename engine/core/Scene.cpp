/*
 * Switches between scenes that are built by code, keeping one active and one persistent scene in a
 * single shared state. LoadScene notes an index and LoadSceneAsync queues an operation;
 * ProcessPendingLoads later hands both to Activate, which destroys the old roots, puts a new scene
 * in place, runs its build function and tells the sceneLoaded listeners. Activate leaves the
 * persistent scene alone, so roots moved there by DontDestroyOnLoad outlive the switch, while
 * UnloadAll empties both.
 */
#include "engine/core/Scene.hpp"

#include <algorithm>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/FrameRunner.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {

void Scene::AddRoot(GameObject* go) {
    roots_.push_back(go);
}
void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(roots_.begin(), roots_.end(), go);
    if (it != roots_.end()) roots_.erase(it);
}

namespace {
struct SceneState {
    std::vector<SceneManager::SceneDef> build;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    // -1 means no load is waiting. There is one slot, so of two LoadScene calls before the next
    // ProcessPendingLoads the later one wins.
    int pendingIndex = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async;
};
SceneState& S() {
    static SceneState s;
    return s;
}

void DestroyRoots(Scene* scene) {
    // Copy: destroying a root removes it from the list.
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    for (GameObject* go : roots)
        Object::DestroyImmediate(go);
}
}  // namespace

Event<Scene*> SceneManager::sceneLoaded;

void SceneManager::SetBuildList(std::vector<SceneDef> scenes) {
    S().build = std::move(scenes);
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().build.size());
}

int SceneManager::BuildIndexOf(const std::string& name) {
    auto& b = S().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return static_cast<int>(i);
    return -1;
}

// Checked when the load is asked for and not again in Activate, so the build list must still hold
// the index when the load runs.
static bool ValidIndex(int i, const char* what) {
    if (i >= 0 && i < SceneManager::sceneCountInBuildSettings()) return true;
    Log::Error(what, ": no scene with build index ", i);
    return false;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!ValidIndex(buildIndex, "LoadScene")) return false;
    S().pendingIndex = buildIndex;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Error("LoadScene: no scene named '", name, "' in the build list");
        return false;
    }
    return LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!ValidIndex(buildIndex, "LoadSceneAsync")) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = buildIndex;
    // The queue shares ownership, so the load goes ahead even when the caller drops the returned
    // operation.
    S().async.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Error("LoadSceneAsync: no scene named '", name, "' in the build list");
        return nullptr;
    }
    return LoadSceneAsync(i);
}

bool SceneManager::LoadSceneImmediate(int buildIndex) {
    if (!ValidIndex(buildIndex, "LoadScene")) return false;
    Activate(buildIndex);
    return true;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    if (!s.active) {
        s.active = std::make_unique<Scene>();
        s.active->name = "Untitled";
        s.active->loaded_ = true;
    }
    return s.active.get();
}

Scene* SceneManager::GetPersistentScene() {
    auto& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>();
        s.persistent->name = "DontDestroyOnLoad";
        s.persistent->loaded_ = true;
    }
    return s.persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    auto& s = S();
    // Reads the state directly, since the getters would create the scenes they are asked for.
    if (s.active) out.push_back(s.active.get());
    if (s.persistent) out.push_back(s.persistent.get());
    return out;
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    Scene* from = root->scene_;
    Scene* to = GetPersistentScene();
    if (from == to) return;
    if (from) from->RemoveRoot(root);
    root->scene_ = to;
    to->AddRoot(root);
}

void SceneManager::Activate(int buildIndex) {
    auto& s = S();
    if (s.active) {
        // The hooks run while the old objects still exist and the old scene is still the active
        // one.
        FrameHooks::Run(FrameHooks::Phase::SceneUnloading);
        DestroyRoots(s.active.get());
        s.active->loaded_ = false;
    }
    auto scene = std::make_unique<Scene>();
    scene->name = s.build[buildIndex].name;
    scene->buildIndex = buildIndex;
    scene->loaded_ = true;
    // In place before build runs, so objects made there find the new scene as the active one. The
    // old Scene is freed here, and pointers to it end with it.
    s.active = std::move(scene);
    Time::MarkLevelLoaded();
    Log::Debug("Scene '", s.active->name, "' loading");
    if (s.build[buildIndex].build) s.build[buildIndex].build();
    sceneLoaded.Invoke(s.active.get());
}

void SceneManager::ProcessPendingLoads() {
    auto& s = S();
    // Background loads: ready (0.9) after one frame, activated once allowed.
    for (size_t i = 0; i < s.async.size(); ++i) {
        // Own reference: the queue may hold the last one, and its entry is erased before the
        // operation is used again.
        auto op = s.async[i];
        op->framesWaited++;
        if (op->progress_ < 0.9f) op->progress_ = 0.9f;
        if (op->allowSceneActivation && !op->done_) {
            // Erased before Activate, because build code may queue another load and move the
            // vector's contents. At i = 0 the decrement wraps and the loop's ++i brings it back to
            // 0.
            s.async.erase(s.async.begin() + static_cast<long>(i));
            --i;
            Activate(op->sceneIndex);
            op->progress_ = 1.0f;
            op->done_ = true;
            op->completed.Invoke(op.get());
        }
    }
    if (s.pendingIndex >= 0) {
        int index = s.pendingIndex;
        // Cleared first, so a LoadScene called while the scene is being built is kept for the next
        // call.
        s.pendingIndex = -1;
        Activate(index);
    }
}

void SceneManager::UnloadAll() {
    auto& s = S();
    if (s.active) {
        FrameHooks::Run(FrameHooks::Phase::SceneUnloading);
        DestroyRoots(s.active.get());
    }
    if (s.persistent) DestroyRoots(s.persistent.get());
    s.active.reset();
    s.persistent.reset();
    // After the roots, so a load requested while objects are destroyed is dropped too. Dropped
    // operations stay at isDone() false.
    s.pendingIndex = -1;
    s.async.clear();
}

namespace {
// Every object of every scene, the kept ones included; the build list is the program's own and stays.
[[maybe_unused]] const bool registered =
    Statics::Add("SceneManager", Statics::Order::Scenes, [] { SceneManager::UnloadAll(); });
}  // namespace

}  // namespace engine
