#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Calls `visit` for each enabled group from `object` upwards, until one ignores its parents or
// `visit` returns false.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
        bool stop = false;
        // Walked for every graphic at every hit test: no allocation here.
        for (const auto& c : o->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (g == nullptr || !g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

// Canvases keep the groups above them; one coming or going anywhere makes them look again.
CanvasGroup::CanvasGroup() {
    Canvas::NoteGroupsOrCanvasesChanged();
}

CanvasGroup::~CanvasGroup() {
    Canvas::NoteGroupsOrCanvasesChanged();
}

// Whether the canvases below are faded out entirely depends on these. Of the alpha only whether it
// is 0 counts, so a fade tells the interface pass once as it leaves 0 and once as it reaches it.
void CanvasGroup::setAlpha(float alpha) {
    alpha = math::Clamp01(alpha);
    if ((alpha == 0) != (alpha_ == 0)) Canvas::NoteVisibilityChanged();
    alpha_ = alpha;
}

void CanvasGroup::setIgnoreParentGroups(bool value) {
    if (value == ignoreParentGroups_) return;
    ignoreParentGroups_ = value;
    Canvas::NoteVisibilityChanged();
}

void CanvasGroup::OnEnable() {
    Canvas::NoteVisibilityChanged();
}

void CanvasGroup::OnDisable() {
    Canvas::NoteVisibilityChanged();
}

bool CanvasGroup::RaycastsAllowed(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](CanvasGroup& g) {
        allowed = g.blocksRaycasts();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::InteractionAllowed(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](CanvasGroup& g) {
        allowed = g.interactable();
        return allowed;
    });
    return allowed;
}

}  // namespace engine
