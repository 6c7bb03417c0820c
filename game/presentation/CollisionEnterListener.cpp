#include "game/presentation/CollisionEnterListener.h"

#include "game/presentation/TagList.h"

namespace game {

void CollisionEnterListener::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject();
    // A record without its other party has no tag to match, and only an empty list lets it by.
    if (other == nullptr ? tags.empty() : TagList::Passes(tags, *other)) onEnter.Invoke(collision);
}

}  // namespace game
