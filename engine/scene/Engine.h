// The frame's owner: it steps the frame in a fixed order, drives the component lifecycle, owns
// the scenes, the routines, the engine systems (physics, navigation, tweens, rendering) and the
// queue of objects to destroy.
//
// One Step(dt) is one frame:
//   1. Input: the events queued by the platform or a test become this frame's input.
//   2. Physics steps, while the accumulated scaled time holds a fixed step: pending starts, fixed
//      updates, routines waiting for the physics step, then the systems' physics step (which
//      raises trigger and collision callbacks).
//   3. Pending starts; updates; routines waiting for a frame, for time or for a condition; the
//      systems' navigation phase; their tween phase; late updates.
//   4. The systems' render phase, then routines waiting for the end of the frame.
//   5. Objects destroyed during the frame are removed; scene loads asked for during the frame run;
//      the engine hooks of the modules below run (Application::EngineEvent::FrameEnd: the
//      preference store commits the frame's changes there).
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class Component;
class GameObject;
class Object;

enum class FramePhase { PhysicsStep, Navigation, Tweens, Render };

// A module that takes part in the frame. The engine calls every system at each phase, in the
// order the systems were created.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void RunPhase(FramePhase phase) = 0;
};

class Engine {
  public:
    // Becomes the current engine; there is one at a time. Resets the clock.
    Engine();
    // Destroys every scene's objects (with their disable and destroy calls), then runs the engine
    // hooks' Shutdown (the preference store commits and closes).
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One frame of `unscaledDeltaSeconds` (cut to Time::maximumDeltaTime()). With the manual
    // clock, real time advances by the same amount.
    void Step(float unscaledDeltaSeconds);
    bool inFrame() const { return inFrame_; }

    // Platform notifications, passed to every awoken component of the active objects. Pause, focus
    // loss and quit then run the engine hooks' Save (the preference store commits at once).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }

    // The system of type T, created on first use.
    template <class T>
    T& GetSystem() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
        auto system = std::make_unique<T>();
        T& ref = *system;
        systemIndex_.emplace(typeid(T), systems_.size());
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* FindSystem() {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    // While a build scope is open (a scene builder or Instantiate runs), new components wait for
    // their Awake and OnEnable until the outermost scope closes, so builders can set their fields.
    class BuildScope {
      public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    bool building() const { return buildDepth_ > 0; }

    // Components currently enabled on active objects.
    size_t enabledComponentCount() const { return enabledCount_; }
    // Components the frame calls Update on (those whose type has an Update), as of the last frame.
    size_t updatedComponentCount() const;

  private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    // Brings a component's Awake / OnEnable / OnDisable in line with its flags and its object.
    void Reconcile(Component& component);
    void Register(Component& component);
    void Unregister(Component& component);
    void RunPendingStarts();
    void EndBuild();
    void QueueDestroy(Object& object);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    // Disable and destroy calls of an object and its children, leaving it in place.
    void RunDestroyCallbacks(GameObject& object);
    // Whether `object` lies in a subtree whose destroy calls are running.
    bool InTeardown(const GameObject& object) const;
    // Destroys every object of a list of roots (a scene being unloaded), in order.
    void DestroyAll(std::vector<std::unique_ptr<GameObject>>& roots);
    void DestroyNow(Component& component);
    void CompactCallLists();
    // Calls one of the frame's per-component callbacks on every started component that has it.
    template <class F>
    void CallEach(int list, F&& call);
    void RunSystems(FramePhase phase);
    void Notify(const std::function<void(Component&)>& call);

    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;

    // One list per per-component call (fixed update, update, late update), in enabling order;
    // null where a component left. A component whose type has no such call leaves its list
    // after the first one, so still objects (colliders, renderers) are not called every frame.
    struct CallList {
        std::vector<Component*> components;
        bool hasHoles = false;
    };
    // Bit 1 << list of a component's unused calls marks it unused for that list.
    enum CallListIndex { kFixedUpdateList = 0, kUpdateList = 1, kLateUpdateList = 2, kCallLists = 3 };
    CallList callLists_[kCallLists];
    size_t enabledCount_ = 0;
    std::vector<WeakRef<Component>> pendingStart_;
    std::vector<WeakRef<Component>> buildQueue_;
    int buildDepth_ = 0;
    std::vector<WeakRef<Object>> destroyQueue_;
    // Roots of the subtrees whose destroy calls are running, innermost last.
    std::vector<GameObject*> tearingDown_;
    struct DelayedDestroy {
        WeakRef<Object> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine
