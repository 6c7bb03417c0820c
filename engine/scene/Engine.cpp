#include "engine/scene/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine() {
    assert(current == nullptr && "only one engine at a time");
    current = this;
    Time::FrameWriter::Reset();
    Input::FrameWriter::Reset();
    Application::StateWriter::ClearQuitRequest();
    scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    routines_.StopEverything();
    // Scene objects go first, while the systems they talk to are still there.
    std::vector<Scene*> scenes;
    scenes_->ForEachScene([&scenes](Scene& s) { scenes.push_back(&s); });
    for (Scene* scene : scenes) {
        DestroyAll(scene->roots_);
    }
    routines_.StopEverything();
    systems_.clear();
    Application::RunEngineHooks(Application::EngineEvent::Shutdown);
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current != nullptr && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

Engine::BuildScope::BuildScope() {
    ++Current().buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    Engine& engine = Current();
    if (--engine.buildDepth_ == 0) engine.EndBuild();
}

void Engine::EndBuild() {
    // Awake and OnEnable in creation order; components they add are handled at once.
    while (!buildQueue_.empty()) {
        std::vector<WeakRef<Component>> queue = std::move(buildQueue_);
        buildQueue_.clear();
        for (const WeakRef<Component>& ref : queue) {
            if (Component* c = ref.get()) {
                c->queuedForBuild_ = false;
                Reconcile(*c);
            }
        }
    }
}

void Engine::Reconcile(Component& c) {
    if (buildDepth_ > 0) {
        if (!c.queuedForBuild_) {
            c.queuedForBuild_ = true;
            buildQueue_.emplace_back(&c);
        }
        return;
    }
    if (c.gameObject_->activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have changed anything: read the flags again.
    const bool shouldRun = c.awoken_ && c.enabled_ && !c.destroying_ && c.gameObject_->activeInHierarchy_;
    if (shouldRun && !c.enableCalled_) {
        c.enableCalled_ = true;
        Register(c);
        if (!c.started_) pendingStart_.emplace_back(&c);
        c.OnEnable();
    } else if (!shouldRun && c.enableCalled_) {
        c.enableCalled_ = false;
        Unregister(c);
        c.OnDisable();
    }
}

void Engine::Register(Component& c) {
    for (int list = 0; list < kCallLists; ++list) {
        if (c.unusedCalls_ & (1u << list)) continue;
        c.callIndex_[list] = static_cast<int>(callLists_[list].components.size());
        callLists_[list].components.push_back(&c);
    }
    ++enabledCount_;
}

void Engine::Unregister(Component& c) {
    for (int list = 0; list < kCallLists; ++list) {
        int& index = c.callIndex_[list];
        if (index < 0) continue;
        callLists_[list].components[static_cast<size_t>(index)] = nullptr;
        callLists_[list].hasHoles = true;
        index = -1;
    }
    --enabledCount_;
}

size_t Engine::updatedComponentCount() const {
    const auto& list = callLists_[kUpdateList].components;
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](const Component* c) { return c != nullptr; }));
}

void Engine::CompactCallLists() {
    for (int list = 0; list < kCallLists; ++list) {
        CallList& calls = callLists_[list];
        if (!calls.hasHoles) continue;
        std::erase(calls.components, nullptr);
        for (size_t i = 0; i < calls.components.size(); ++i)
            calls.components[i]->callIndex_[list] = static_cast<int>(i);
        calls.hasHoles = false;
    }
}

void Engine::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<WeakRef<Component>> pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (const WeakRef<Component>& ref : pending) {
            Component* c = ref.get();
            // A component disabled before its start waits for its next enabling.
            if (c == nullptr || c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class F>
void Engine::CallEach(int list, F&& call) {
    // Components enabled during the pass are appended and wait for the next one; disabled ones
    // leave a hole that is skipped.
    CallList& calls = callLists_[list];
    const uint8_t unused = static_cast<uint8_t>(1u << list);
    const size_t count = calls.components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = calls.components[i];
        if (c == nullptr || !c->started_) continue;
        call(*c);
        if ((c->unusedCalls_ & unused) != 0 && c->callIndex_[list] == static_cast<int>(i)) {
            calls.components[i] = nullptr;
            c->callIndex_[list] = -1;
            calls.hasHoles = true;
        }
    }
}

void Engine::RunSystems(FramePhase phase) {
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->RunPhase(phase);
}

void Engine::Step(float unscaledDeltaSeconds) {
    inFrame_ = true;
    if (Time::usesManualClock()) Time::AdvanceManualClock(unscaledDeltaSeconds);
    Time::FrameWriter::BeginFrame(unscaledDeltaSeconds);

    // 1. Input.
    Input::FrameWriter::BeginFrame();

    // 2. Physics steps.
    fixedAccumulator_ += Time::deltaTime();
    const float fixedStep = Time::fixedDeltaTime();
    while (fixedAccumulator_ >= fixedStep) {
        fixedAccumulator_ -= fixedStep;
        Time::FrameWriter::BeginFixedStep();
        RunPendingStarts();
        CallEach(kFixedUpdateList, [](Component& c) { c.FixedUpdate(); });
        routines_.ResumeFixedStep();
        RunSystems(FramePhase::PhysicsStep);
        Time::FrameWriter::EndFixedStep();
    }

    // 3. The frame.
    RunPendingStarts();
    CallEach(kUpdateList, [](Component& c) { c.Update(); });
    routines_.ResumeFrame();
    RunSystems(FramePhase::Navigation);
    RunSystems(FramePhase::Tweens);
    CallEach(kLateUpdateList, [](Component& c) { c.LateUpdate(); });

    // 4. Render and the end of the frame.
    RunSystems(FramePhase::Render);
    routines_.ResumeEndOfFrame();

    // 5. Destruction, scene loads, then the steps other modules hooked onto the frame's end.
    ProcessDestroyQueue();
    scenes_->ProcessPending();
    ProcessDestroyQueue();
    CompactCallLists();
    Application::RunEngineHooks(Application::EngineEvent::FrameEnd);
    inFrame_ = false;
}

void Engine::QueueDestroy(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroyRequested_) return;
        go->destroyRequested_ = true;
    }
    destroyQueue_.emplace_back(&object);
}

void Engine::ProcessDestroyQueue() {
    const double now = Time::time();
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (it->at <= now) {
            QueueDestroy(*it->object);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Destruction callbacks may destroy more: keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        std::vector<WeakRef<Object>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const WeakRef<Object>& ref : queue) {
            Object* object = ref.get();
            if (object == nullptr) continue;
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                DestroyNow(*c);
            }
        }
    }
}

void Engine::RunDestroyCallbacks(GameObject& object) {
    std::vector<GameObject*> subtree;
    auto collect = [&subtree](auto& self, GameObject& o) -> void {
        subtree.push_back(&o);
        for (const auto& child : o.children_)
            self(self, *child);
    };
    collect(collect, object);

    // Plain pointers: while the subtree is torn down nothing in it is freed (DestroyNow leaves
    // its objects and its components to this teardown), so a scene of many thousand objects
    // needs no reference per component.
    std::vector<Component*> components;
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        for (const auto& c : o->components_) {
            c->destroying_ = true;
            components.push_back(c.get());
        }
    }
    tearingDown_.push_back(&object);
    for (Component* c : components) {
        routines_.StopAll(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Unregister(*c);
            c->OnDisable();
        }
    }
    for (Component* c : components) {
        if (!c->awoken_) continue;
        // Once only, should a callback destroy this object again meanwhile.
        c->awoken_ = false;
        c->OnDestroy();
    }
    tearingDown_.pop_back();
}

bool Engine::InTeardown(const GameObject& object) const {
    if (tearingDown_.empty()) return false;
    for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
        if (std::find(tearingDown_.begin(), tearingDown_.end(), o) != tearingDown_.end()) return true;
    }
    return false;
}

void Engine::DestroyNow(GameObject& object) {
    // Part of a subtree being torn down: that teardown calls and frees it.
    if (InTeardown(object)) return;
    RunDestroyCallbacks(object);
    auto& owner = object.OwnerList();
    auto it =
        std::find_if(owner.begin(), owner.end(), [&object](const auto& o) { return o.get() == &object; });
    // Not listed: it is part of a whole list being torn down, which frees it.
    if (it == owner.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    owner.erase(it);
    doomed.reset();
}

void Engine::DestroyAll(std::vector<std::unique_ptr<GameObject>>& roots) {
    // In the order they were made. The list is taken whole, so removing each costs nothing;
    // destruction callbacks may add new roots: keep going until none is left.
    while (!roots.empty()) {
        std::vector<std::unique_ptr<GameObject>> doomed;
        doomed.swap(roots);
        for (const auto& root : doomed)
            RunDestroyCallbacks(*root);
        doomed.clear();
    }
}

void Engine::DestroyNow(Component& c) {
    // Already going (its own callbacks asked again, or its object is being torn down): the
    // destruction under way calls and frees it once.
    if (c.destroying_) return;
    c.destroying_ = true;
    routines_.StopAll(&c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Unregister(c);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&c](const auto& owned) { return owned.get() == &c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
}

void Engine::Notify(const std::function<void(Component&)>& call) {
    std::vector<WeakRef<Component>> targets;
    detail::ForEachActiveComponent(false, [&targets](Component& c) {
        if (c.awoken_ && !c.destroying_) targets.emplace_back(&c);
        return true;
    });
    for (const WeakRef<Component>& ref : targets) {
        if (Component* c = ref.get()) call(*c);
    }
}

void Engine::SendApplicationPause(bool paused) {
    Application::StateWriter::SetPaused(paused);
    Notify([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused) Application::RunEngineHooks(Application::EngineEvent::Save);
}

void Engine::SendApplicationFocus(bool focused) {
    Application::StateWriter::SetFocused(focused);
    Notify([focused](Component& c) { c.OnApplicationFocus(focused); });
    if (!focused) Application::RunEngineHooks(Application::EngineEvent::Save);
}

void Engine::SendApplicationQuit() {
    Notify([](Component& c) { c.OnApplicationQuit(); });
    Application::RunEngineHooks(Application::EngineEvent::Save);
}

}  // namespace engine
