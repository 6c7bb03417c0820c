// The level's transition cover: a full-screen sheet in the loading screen's blue that fades in
// over the interface, stays while the level reloads behind it, and fades out in the new scene. The
// reset's reload plays behind it (Reset.RELOAD_TRANSITION).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class TransitionScreen;
class TransitionScreenManager;

struct ReloadCover {
    // The fades, under the asset folder.
    static constexpr const char* kInClipFile = "anim/cover_in.json";
    static constexpr const char* kOutClipFile = "anim/cover_out.json";
    // Over every interface layer of the level, under the loading screen.
    static constexpr int kSortingOrder = 900;

    TransitionScreenManager* manager = nullptr;
    TransitionScreen* screen = nullptr;
    // The sheet, hidden until a transition.
    engine::GameObject* cover = nullptr;

    // The manager on a canvas of its own at the scene's root; `outOnAwake` starts the scene covered
    // and fades the cover out, as a scene reloaded behind it does.
    static ReloadCover Build(bool outOnAwake);
};

}  // namespace game
