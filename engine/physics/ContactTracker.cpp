/*
 * Gathers the touching pairs of one step in current_ and compares them with the last step's in
 * previous_. Touch may be called in any order and repeatedly; Finish sorts, removes repeats and
 * walks the two lists together. Between steps previous_ stays sorted, which WasTouching's binary
 * search relies on.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

ContactTracker::Pair ContactTracker::Make(Collider* a, Collider* b, int tag) {
    const int64_t idA = a->GetInstanceID(), idB = b->GetInstanceID();
    return idA < idB ? Pair{idA, idB, a, b, tag} : Pair{idB, idA, b, a, tag};
}

void ContactTracker::Touch(Collider* a, Collider* b, int tag) {
    current_.push_back(Make(a, b, tag));
}

void ContactTracker::Finish(std::vector<Change>& started, std::vector<Change>& ended) {
    started.clear();
    ended.clear();
    // Stable, so that the first Touch of a repeated pair keeps its tag.
    std::stable_sort(current_.begin(), current_.end(), Before);
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return !Before(x, y) && !Before(y, x); }),
                   current_.end());
    // Previous pairs (1,2), (1,3) against current pairs (1,3), (2,4) give (1,2) as ended and (2,4)
    // as started; (1,3) is in both and reports nothing.
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && Before(previous_[i], current_[j]))) {
            ended.push_back({previous_[i].first, previous_[i].second, -1});
            ++i;
        } else if (i == previous_.size() || Before(current_[j], previous_[i])) {
            started.push_back({current_[j].first, current_[j].second, current_[j].tag});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // The finished step becomes the reference, and both vectors keep their storage for the next
    // one.
    previous_.swap(current_);
    current_.clear();
}

bool ContactTracker::WasTouching(const Collider* a, const Collider* b) const {
    const int64_t idA = a->GetInstanceID(), idB = b->GetInstanceID();
    const Pair key{std::min(idA, idB), std::max(idA, idB), nullptr, nullptr, -1};
    return std::binary_search(previous_.begin(), previous_.end(), key, Before);
}

void ContactTracker::Forget(const Collider* collider) {
    const auto involves = [collider](const Pair& p) { return p.first == collider || p.second == collider; };
    // Erasing keeps the order of the rest, so previous_ stays sorted.
    std::erase_if(previous_, involves);
    std::erase_if(current_, involves);
}

}  // namespace engine
