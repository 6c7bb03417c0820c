// Scenes by name and build index: registering their builders, loading them (replacing or
// additive, at once or asynchronously), unloading, the active scene, and the scene that keeps
// objects across loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// A scene load or unload in progress. Routines can co_await it (it has keepWaiting()).
class AsyncOperation {
  public:
    AsyncOperation() = default;
    // Shared by handle only: a copy would never complete.
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // 0 to 1; a load waits at 0.9 while scene activation is held back.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool keepWaiting() const { return !done_; }
    // When false, a load stops at 0.9 until it is set again.
    bool allowSceneActivation = true;
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

  private:
    friend class SceneManager;
    void Complete();
    float progress_ = 0;
    bool done_ = false;
    int framesWaited_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers a scene builder; build indices follow the order of registration.
    // Registering a name again replaces its builder and keeps its index.
    int RegisterScene(std::string name, Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(registry_.size()); }
    // The registered name of a build index, or "" when out of range.
    std::string SceneNameAt(int buildIndex) const;
    bool IsRegistered(std::string_view name) const;

    // Loads a registered scene. Inside a frame the load happens at the end of that frame (after
    // its destructions), outside a frame at once. Single mode first disables and destroys every
    // object of the loaded scenes except those kept across loads. An unknown name logs an
    // "[ERROR]" and loads nothing.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the next frames; completes at the end of a frame. Null for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene at the end of the frame; the last loaded scene cannot be unloaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    // Releasing assets no longer referenced: there is nothing to release; completes at once.
    std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

    // A new empty scene, loaded additively; an existing name logs an "[ERROR]" and returns null.
    Scene* CreateScene(std::string name);
    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene* GetSceneAt(int index) const;
    // The scene of objects kept across loads; always loaded, never active, searched last.
    Scene* keptScene() const { return kept_.get(); }

    // Moves a root object into the kept scene (what DontDestroyOnLoad does).
    void KeepAcrossLoads(GameObject& root);

    // Called with each scene once its objects have been created and awoken.
    void OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback);

    // The scene new root objects go to: the one being built, else the active scene.
    Scene* sceneForNewObjects() const;
    // Loaded scenes in load order, then the kept scene.
    template <class F>
    void ForEachScene(F&& visit) const {
        for (const auto& s : loaded_)
            visit(*s);
        visit(*kept_);
    }

    // Called by the engine at the end of each frame.
    void ProcessPending();

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Pending {
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::string unloadName;
        std::shared_ptr<AsyncOperation> operation;
    };
    int FindIndex(std::string_view name) const;
    void Load(int buildIndex, LoadSceneMode mode);
    void Unload(Scene& scene);
    void DestroySceneObjects(Scene& scene);

    std::vector<Entry> registry_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded_;
};

}  // namespace engine
