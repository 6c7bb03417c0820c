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
