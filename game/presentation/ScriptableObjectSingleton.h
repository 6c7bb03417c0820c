// A singleton base for data assets: Init() makes the asset the Instance and then runs its own
// OnInit. An asset that goes away takes itself off, so Instance never points at a freed asset.
#pragma once

namespace game {

template <class T>
class ScriptableObjectSingleton {
  public:
    ScriptableObjectSingleton() = default;
    ScriptableObjectSingleton(const ScriptableObjectSingleton&) = delete;
    ScriptableObjectSingleton& operator=(const ScriptableObjectSingleton&) = delete;
    virtual ~ScriptableObjectSingleton() {
        if (instance_ == this) instance_ = nullptr;
    }

    // The asset last initialised, or null.
    static T* Instance() { return instance_; }

    void Init() {
        instance_ = static_cast<T*>(this);
        OnInit();
    }

  protected:
    virtual void OnInit() {}

  private:
    inline static T* instance_ = nullptr;
};

}  // namespace game
