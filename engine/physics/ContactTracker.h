// Turns the pairs of colliders found touching at each physics step into "started" and "ended"
// changes, by comparing a step's pairs with the previous step's. A pair is unordered; it is kept with
// the collider of lower instance id first so that changes come out in the same order on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

class ContactTracker {
  public:
    struct Change {
        Collider* first;
        Collider* second;
        int tag;  // the value given to Touch for this pair this step (-1 for ended pairs)
    };

    // Records that a and b touch in the step being gathered; `tag` lets the caller find its own data
    // for the pair again. Repeats of a pair keep the first tag.
    void Touch(Collider* a, Collider* b, int tag = -1);
    // Ends the step: fills the pairs that started touching and those that stopped (both cleared
    // first), in pair order, and makes this step's pairs the reference for the next one.
    void Finish(std::vector<Change>& started, std::vector<Change>& ended);
    // True when a and b touched at the last finished step.
    bool WasTouching(const Collider* a, const Collider* b) const;
    // Drops every pair with `collider`, with no change reported: for a collider leaving the world.
    void Forget(const Collider* collider);
    size_t pairCount() const { return previous_.size(); }

  private:
    struct Pair {
        int64_t firstId, secondId;
        Collider* first;
        Collider* second;
        int tag;
    };
    static Pair Make(Collider* a, Collider* b, int tag);
    static bool Before(const Pair& x, const Pair& y) {
        return x.firstId != y.firstId ? x.firstId < y.firstId : x.secondId < y.secondId;
    }

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
};

}  // namespace engine
