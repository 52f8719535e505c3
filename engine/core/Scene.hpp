#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"

namespace engine {

class GameObject;

// A loaded scene owns its root objects (and through them, every object below).
class Scene {
public:
    std::string name;
    int buildIndex = -1;

    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    bool isLoaded() const { return loaded_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    std::vector<GameObject*> roots_;
    bool loaded_ = false;
};

// A background scene load: progress stops at 0.9 while activation is held back.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    int sceneIndex = -1;
    int framesWaited = 0;
};

class SceneManager {
public:
    // A scene of the build list is built by code: `build` creates its objects (the new scene is active).
    struct SceneDef {
        std::string name;
        std::function<void()> build;
    };
    static void SetBuildList(std::vector<SceneDef> scenes);
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(const std::string& name);  // -1 when unknown

    // Loads at the end of the current frame: the old scene's objects are destroyed (except those kept
    // with DontDestroyOnLoad) and the new one built. Unknown scenes are refused with a log line.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads right now, outside the frame (start-up and tests).
    static bool LoadSceneImmediate(int buildIndex);

    static Scene* GetActiveScene();
    static Scene* GetPersistentScene();
    static void DontDestroyOnLoad(GameObject* go);
    // Every loaded scene, the persistent one last.
    static std::vector<Scene*> LoadedScenes();

    static Event<Scene*> sceneLoaded;

    // Frame runner: activates a pending load (end of frame) and advances background loads.
    static void ProcessPendingLoads();
    // Destroys every object of every scene, the persistent one included (shutdown, tests).
    static void UnloadAll();

private:
    static void Activate(int buildIndex);
};

}  // namespace engine
