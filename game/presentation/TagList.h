// The tag filter the contact listeners share: an empty list lets every object through, otherwise
// an object passes when its tag equals one of the entries.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace game {

struct TagList {
    static bool Passes(const std::vector<std::string>& tags, const engine::GameObject& other) {
        return tags.empty() ||
               std::ranges::any_of(tags, [&](const std::string& t) { return other.CompareTag(t); });
    }
};

}  // namespace game
