/*
 * Keeps the list of living root interfaces, finds their nodes by name, and builds and orders the
 * layers that windows are placed in. The constructor and destructor maintain the list that
 * Instance reads. Layers are held in layers_, bottom first, and are also registered as nodes, so
 * GetNode finds them too. Button sounds and clicks pass through to the callback sets.
 */
#include "game/ui/GameUI.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/WindowManager.h"

namespace game {

namespace {
// Never freed, like the singletons' lists: a GameUI outliving the static objects can still leave.
std::vector<GameUI*>& Made() {
    static auto* made = new std::vector<GameUI*>;
    return *made;
}

// Searches depth first: a child is tested, then everything below it, then its next sibling. The
// starting object itself is not tested.
engine::GameObject* FindDescendant(engine::Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        if (child->gameObject()->name() == name) return child->gameObject();
        if (engine::GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

GameUI::GameUI() {
    Made().push_back(this);
}

GameUI::~GameUI() {
    std::erase(Made(), this);
}

GameUI* GameUI::Instance() {
    // An interface being destroyed stays in the list until its destructor runs, so it is skipped
    // and the next one made takes over.
    for (GameUI* ui : Made())
        if (!ui->isBeingDestroyed()) return ui;
    return nullptr;
}

void GameUI::Awake() {
    if (GetComponent<WindowManager>() == nullptr) gameObject()->AddComponent<WindowManager>();
}

void GameUI::RegisterNode(const std::string& name, engine::GameObject* node) {
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.first == name; });
    if (it != nodes_.end())
        it->second = node;
    else
        nodes_.emplace_back(name, node);
}

engine::GameObject* GameUI::GetNode(std::string_view name) const {
    // A registered node that has since been destroyed does not end the lookup: the search by
    // object name below gets its turn.
    for (const auto& [nodeName, node] : nodes_)
        if (nodeName == name && node) return node.get();
    return FindDescendant(*transform(), name);
}

bool GameUI::SetNodeActive(std::string_view name, bool active) {
    engine::GameObject* node = GetNode(name);
    if (node == nullptr) return false;
    node->SetActive(active);
    return true;
}

void GameUI::BuildWindowLayers(int count) {
    std::erase_if(layers_, [](const auto& layer) { return !layer; });
    // With one layer present and a count of 3, this adds WindowLayer1 and WindowLayer2 at sorting
    // orders 101 and 102. The layer joins layers_ only after its order is set, so the count is
    // still its index. A smaller count removes nothing.
    while (windowLayerCount() < count) {
        const std::string name = "WindowLayer" + std::to_string(windowLayerCount());
        engine::GameObject* go = engine::GameObject::Create(name, transform());
        engine::RectTransform* rect = engine::RectTransform::Require(*go);
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({1, 1});
        rect->setSizeDelta({0, 0});
        rect->setAnchoredPosition({0, 0});
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->setOverrideSorting(true);
        canvas->setSortingOrder(kWindowLayersSortingOrder + windowLayerCount());
        layers_.emplace_back(go->transform());
        RegisterNode(name, go);
    }
}

engine::Transform* GameUI::WindowLayer(int index) const {
    if (index < 0 || index >= windowLayerCount()) return nullptr;
    return layers_[static_cast<std::size_t>(index)].get();
}

void GameUI::KeepWindowLayersOnTop() {
    const int children = transform()->childCount();
    const int layers = windowLayerCount();
    // Most opens find the layers already last: leave the hierarchy alone then.
    bool inPlace = children >= layers;
    // With 5 children and 3 layers, children 2, 3 and 4 must be layers 0, 1 and 2.
    for (int i = 0; inPlace && i < layers; ++i)
        inPlace = transform()->GetChild(children - layers + i) == layers_[static_cast<std::size_t>(i)].get();
    if (inPlace) return;
    // Sending each layer last, bottom first, leaves them in their own order. A layer moved to
    // another parent is left there.
    for (const auto& layer : layers_)
        if (engine::Transform* t = layer.get(); t != nullptr && t->parent() == transform())
            t->SetAsLastSibling();
}

void GameUI::PlayButtonSound(const std::shared_ptr<const engine::AudioClip>& clip) {
    // With button sounds off, the clip is not announced either.
    if (!clip || !m_buttonSoundsEnabled) return;
    if (engine::AudioSource* source = m_buttonAudioSource.get()) source->PlayOneShot(clip);
    ButtonSoundPlayed.Invoke(clip);
}

void GameUI::SendButtonClickedAnalytics(const std::string& buttonAnalyticsId,
                                        const std::string& parentWindowId,
                                        const std::string& gameObjectName) {
    ButtonClicked.Invoke(buttonAnalyticsId, parentWindowId, gameObjectName);
}

}  // namespace game
