/*
 * Keeps a registry of scene builders and the list of loaded scenes, and moves between them on
 * request. Requests are checked when made, then either run at once or wait in pending_ until
 * ProcessPending works through them in order. A load makes the scene, points building_ at it while
 * its builder runs so that new root objects land there, and then tells the scene callbacks. An
 * unload destroys the objects first, then drops the scene and picks another active one if needed.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    // A late callback runs inside this call, since Complete will not go through the list again.
    if (done_) {
        callback(*this);
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    progress_ = 1;
    done_ = true;
    // The state is final and the list emptied before any callback runs. A callback that adds
    // another through OnCompleted has it run at once, without disturbing this loop.
    const auto callbacks = std::move(completed_);
    completed_.clear();
    for (const auto& callback : callbacks)
        callback(*this);
}

// The kept scene stays out of loaded_, so Single loads, name lookups and the scene count pass it
// by.
SceneManager::SceneManager() : kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // There is always an active scene, so objects made before any load have a home.
    loaded_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = loaded_.back().get();
}

SceneManager::~SceneManager() = default;

int SceneManager::RegisterScene(std::string name, Builder builder) {
    const int existing = FindIndex(name);
    // With two names registered as 0 and 1, registering the first again returns 0 and swaps only
    // its builder, so indices already handed out still hold.
    if (existing >= 0) {
        registry_[existing].builder = std::move(builder);
        return existing;
    }
    registry_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(registry_.size()) - 1;
}

std::string SceneManager::SceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(registry_.size())) return "";
    return registry_[buildIndex].name;
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindIndex(name) >= 0;
}

int SceneManager::FindIndex(std::string_view name) const {
    for (size_t i = 0; i < registry_.size(); ++i) {
        if (registry_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const int index = FindIndex(name);
    if (index < 0) {
        Log::Error("[ERROR] Scene '" + std::string(name) + "' is not registered and cannot be loaded.");
        return;
    }
    LoadScene(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(registry_.size())) {
        Log::Error("[ERROR] No scene has build index " + std::to_string(buildIndex) + ".");
        return;
    }
    if (Engine::HasCurrent() && Engine::Current().inFrame()) {
        // The null operation marks a plain load, which ProcessPending runs without the extra pass
        // an asynchronous one waits.
        pending_.push_back({buildIndex, mode, "", nullptr});
    } else {
        Load(buildIndex, mode);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = FindIndex(name);
    if (index < 0) {
        Log::Error("[ERROR] Scene '" + std::string(name) + "' is not registered and cannot be loaded.");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(registry_.size())) {
        Log::Error("[ERROR] No scene has build index " + std::to_string(buildIndex) + ".");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    // Queued even outside a frame, so the caller holds the handle before the load can complete.
    pending_.push_back({buildIndex, mode, "", operation});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) {
        Log::Error("[ERROR] Scene '" + std::string(name) + "' is not loaded and cannot be unloaded.");
        return nullptr;
    }
    // This counts the scenes loaded now; ProcessPending counts again, since requests queued
    // earlier may unload others first.
    if (loaded_.size() == 1) {
        Log::Error("[ERROR] Scene '" + std::string(name) +
                   "' is the only loaded scene and cannot be unloaded.");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    // The non-empty unloadName is what marks an unload; index and mode go unused.
    pending_.push_back({-1, LoadSceneMode::Additive, std::string(name), operation});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
    auto operation = std::make_shared<AsyncOperation>();
    operation->Complete();
    return operation;
}

Scene* SceneManager::CreateScene(std::string name) {
    if (GetSceneByName(name) != nullptr) {
        Log::Error("[ERROR] A scene named '" + name + "' is already loaded.");
        return nullptr;
    }
    loaded_.push_back(std::make_unique<Scene>(std::move(name), -1));
    return loaded_.back().get();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Compares addresses without reading through the pointer, so null and the kept scene are
    // refused.
    const bool isLoaded =
        std::any_of(loaded_.begin(), loaded_.end(), [scene](const auto& s) { return s.get() == scene; });
    if (!isLoaded) return false;
    active_ = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // Loading one registered scene additively twice gives two entries with the same name; the
    // earlier one is found.
    for (const auto& s : loaded_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(loaded_.size())) return nullptr;
    return loaded_[index].get();
}

void SceneManager::KeepAcrossLoads(GameObject& root) {
    if (root.scene_ == kept_.get()) return;
    auto& from = root.OwnerList();
    auto it = std::find_if(from.begin(), from.end(), [&root](const auto& o) { return o.get() == &root; });
    // Ownership is taken out before the erase, which would otherwise destroy the object. The
    // object keeps its address, so pointers to it still hold.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    owned->SetSceneRecursive(kept_.get());
    kept_->roots_.push_back(std::move(owned));
}

void SceneManager::OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback) {
    sceneLoaded_.push_back(std::move(callback));
}

Scene* SceneManager::sceneForNewObjects() const {
    return building_ != nullptr ? building_ : active_;
}

void SceneManager::DestroySceneObjects(Scene& scene) {
    Engine::Current().DestroyAll(scene.roots_);
}

void SceneManager::Unload(Scene& scene) {
    DestroySceneObjects(scene);
    scene.loaded_ = false;
    auto it =
        std::find_if(loaded_.begin(), loaded_.end(), [&scene](const auto& s) { return s.get() == &scene; });
    // Holds the scene past the erase, until this function returns.
    std::unique_ptr<Scene> owned = std::move(*it);
    loaded_.erase(it);
    // The earliest loaded scene takes over. Null lasts only while a Single load has emptied the
    // list.
    if (active_ == &scene) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
}

void SceneManager::Load(int buildIndex, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        while (!loaded_.empty())
            Unload(*loaded_.front());
    }
    const Entry& entry = registry_[buildIndex];
    loaded_.push_back(std::make_unique<Scene>(entry.name, buildIndex));
    Scene* scene = loaded_.back().get();
    if (mode == LoadSceneMode::Single || active_ == nullptr) active_ = scene;
    {
        Engine::BuildScope scope;
        // The builder's new roots go here even when an additive load leaves another scene active.
        // It is cleared before the callbacks, whose new objects belong to the active scene.
        building_ = scene;
        if (entry.builder) entry.builder(*scene);
        building_ = nullptr;
    }
    // Copied so that a callback can register another without moving the list under this loop; the
    // new one hears from the next load.
    const auto callbacks = sceneLoaded_;
    for (const auto& callback : callbacks)
        callback(*scene, mode);
}

void SceneManager::ProcessPending() {
    if (pending_.empty()) return;
    // Requests made while these run wait for the next frame.
    std::vector<Pending> work = std::move(pending_);
    pending_.clear();
    for (Pending& p : work) {
        if (p.operation == nullptr) {
            Load(p.buildIndex, p.mode);
            continue;
        }
        AsyncOperation& op = *p.operation;
        if (!p.unloadName.empty()) {
            // With two scenes loaded and both asked to unload, the first goes and the second stays
            // as the last one, yet both operations complete.
            if (Scene* scene = GetSceneByName(p.unloadName); scene != nullptr && loaded_.size() > 1)
                Unload(*scene);
            op.Complete();
            continue;
        }
        // The first pass only counts and reports 0.9, so a load takes at least two passes; later
        // ones load once activation is allowed. op outlives the move below because its handle goes
        // back into pending_.
        if (op.framesWaited_++ == 0 || !op.allowSceneActivation) {
            op.progress_ = 0.9f;
            pending_.push_back(std::move(p));
            continue;
        }
        Load(p.buildIndex, p.mode);
        op.Complete();
    }
}

}  // namespace engine
