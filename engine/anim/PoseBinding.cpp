/*
 * Turns weighted clip samples into one pose and writes it to the scene objects. A frame runs Begin
 * to clear the sums, Add for each contributing clip, then Apply to blend and write. The first Add
 * of a clip looks up its track paths below the root and caches the target indices, so later frames
 * skip the search; the rest pose is read during that same lookup. Clips that name the same path
 * share one target, which is how their samples meet in the same sums.
 */
#include "engine/anim/PoseBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// First channel of each group. Rest and Apply count on the enum order position, rotation, scale,
// colour, opacity, with the axes or colour channels of a group next to each other.
constexpr int kPosition = static_cast<int>(AnimProperty::PositionX);
constexpr int kRotation = static_cast<int>(AnimProperty::RotationX);
constexpr int kScale = static_cast<int>(AnimProperty::ScaleX);
constexpr int kColor = static_cast<int>(AnimProperty::ColorR);
constexpr int kOpacity = static_cast<int>(AnimProperty::Opacity);

float Component3(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
float Channel(Color c, int channel) {
    return channel == 0 ? c.r : (channel == 1 ? c.g : (channel == 2 ? c.b : c.a));
}

}  // namespace

PoseBinding::PoseBinding(GameObject& root, std::string owner) : root_(&root), owner_(std::move(owner)) {}

// The flags are not cleared again, so a missing object logs once per kind rather than on every
// Apply.
void PoseBinding::ReportMissing(Target& target, int kind, std::string_view what) {
    if (target.reportedMissing[kind]) return;
    target.reportedMissing[kind] = true;
    Log::Error("[ERROR] " + owner_ + ": " + std::string(what) + " at '" + target.path +
               "'; its tracks are skipped");
}

// Finds or creates the target for a path. A path that leads nowhere still gets an entry, so the
// index is valid and Apply can report it. The search is not repeated: an object added at that path
// later stays unbound.
int PoseBinding::Resolve(const std::string& path) {
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].path == path) return static_cast<int>(i);
    Target target;
    target.path = path;
    GameObject* root = root_.get();
    Transform* transform =
        root == nullptr ? nullptr : (path.empty() ? root->transform() : root->transform()->Find(path));
    if (transform != nullptr) {
        GameObject& object = *transform->gameObject();
        target.transform = transform;
        target.graphic = object.GetComponent<Graphic>();
        target.group = object.GetComponent<CanvasGroup>();
        target.restPosition = transform->localPosition();
        target.restEuler = transform->localEulerAngles();
        target.restScale = transform->localScale();
        if (target.graphic) target.restColor = target.graphic->color();
        // Without a CanvasGroup, opacity tracks drive the graphic's alpha, so that alpha is their
        // rest value.
        target.restOpacity = target.group ? target.group->alpha() : target.restColor.a;
    }
    targets_.push_back(std::move(target));
    return static_cast<int>(targets_.size()) - 1;
}

// Clips match by pointer, not by content. The returned reference points into clipTargets_, so it
// holds only until another clip is bound.
const std::vector<int>& PoseBinding::TargetsOf(const std::shared_ptr<const AnimationClip>& clip) {
    for (const auto& [known, indices] : clipTargets_)
        if (known == clip) return indices;
    std::vector<int> indices;
    indices.reserve(clip->tracks().size());
    for (const AnimTrack& track : clip->tracks())
        indices.push_back(Resolve(track.path));
    clipTargets_.emplace_back(clip, std::move(indices));
    return clipTargets_.back().second;
}

// Targets stay bound; only the sums are cleared. A target created between Begin and Apply starts
// at zero through its initialisers.
void PoseBinding::Begin() {
    for (Target& target : targets_) {
        std::fill(std::begin(target.sum), std::end(target.sum), 0.0f);
        std::fill(std::begin(target.weight), std::end(target.weight), 0.0f);
    }
}

void PoseBinding::Add(const std::shared_ptr<const AnimationClip>& clip, float time, float weight) {
    // Written as a negation so that a NaN weight is dropped too, before it can spoil the sums.
    if (clip == nullptr || !(weight > 0)) return;
    // Must come before any Target reference is taken: binding a new clip can grow targets_ and
    // move its elements.
    const std::vector<int>& indices = TargetsOf(clip);
    const auto& tracks = clip->tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        Target& target = targets_[indices[i]];
        const int channel = static_cast<int>(tracks[i].property);
        target.sum[channel] += weight * tracks[i].Sample(time);
        target.weight[channel] += weight;
    }
}

// Tests the groups in enum order, then subtracts the group's first channel: kScale + 1 fails the
// first two tests and gives restScale.y.
float PoseBinding::Rest(const Target& target, int channel) const {
    if (channel < kRotation) return Component3(target.restPosition, channel - kPosition);
    if (channel < kScale) return Component3(target.restEuler, channel - kRotation);
    if (channel < kColor) return Component3(target.restScale, channel - kScale);
    if (channel < kOpacity) return Channel(target.restColor, channel - kColor);
    return target.restOpacity;
}

void PoseBinding::Apply() {
    for (Target& target : targets_) {
        float value[kAnimPropertyCount];
        bool set[kAnimPropertyCount];
        bool any = false;
        for (int c = 0; c < kAnimPropertyCount; ++c) {
            const float w = target.weight[c];
            set[c] = w > 0;
            any = any || set[c];
            // Below a total weight of 1 the rest value fills the gap: a sample of 8 at weight 0.25
            // over a rest of 4 gives 2 + 0.75 * 4 = 5. From 1 up the sum is divided by the weight:
            // 8 and 4 at 0.75 each give 9 / 1.5 = 6.
            value[c] = w >= 1 ? target.sum[c] / w : target.sum[c] + (1 - w) * Rest(target, c);
        }
        if (!any) continue;
        const auto group = [&](int first, int count) {
            for (int c = first; c < first + count; ++c)
                if (set[c]) return true;
            return false;
        };
        Transform* transform = target.transform.get();
        // Nine channels: position, rotation and scale all need the transform, so one check covers
        // the three groups.
        if (group(kPosition, 9)) {
            if (transform == nullptr) {
                ReportMissing(target, 0, "no object");
            } else {
                const auto pick = [&](int first, Vector3 current) {
                    return Vector3{set[first] ? value[first] : current.x,
                                   set[first + 1] ? value[first + 1] : current.y,
                                   set[first + 2] ? value[first + 2] : current.z};
                };
                if (group(kPosition, 3))
                    transform->setLocalPosition(pick(kPosition, transform->localPosition()));
                if (group(kRotation, 3))
                    transform->setLocalRotation(math::Euler(pick(kRotation, target.restEuler)));
                if (group(kScale, 3)) transform->setLocalScale(pick(kScale, transform->localScale()));
            }
        }
        Graphic* graphic = target.graphic.get();
        if (group(kColor, 4)) {
            if (graphic == nullptr) {
                ReportMissing(target, 1,
                              transform == nullptr ? "no object" : "no Graphic for the colour tracks");
            } else {
                const Color current = graphic->color();
                Color color = current;
                if (set[kColor]) color.r = value[kColor];
                if (set[kColor + 1]) color.g = value[kColor + 1];
                if (set[kColor + 2]) color.b = value[kColor + 2];
                if (set[kColor + 3]) color.a = value[kColor + 3];
                graphic->setColor(color);
            }
        }
        // Runs after the colour tracks: without a CanvasGroup, opacity replaces the graphic's
        // alpha, even a keyed one. The colour is read again there to keep the red, green and blue
        // just written.
        if (set[kOpacity]) {
            if (CanvasGroup* canvasGroup = target.group.get()) {
                canvasGroup->setAlpha(value[kOpacity]);
            } else if (graphic != nullptr) {
                Color color = graphic->color();
                color.a = value[kOpacity];
                graphic->setColor(color);
            } else {
                ReportMissing(target, 2,
                              transform == nullptr ? "no object" : "no CanvasGroup or Graphic for opacity");
            }
        }
    }
}

// Also resets channels no clip animated, so changes other code made to them since binding are
// undone. Objects that are gone are skipped.
void PoseBinding::RestoreRest() {
    for (Target& target : targets_) {
        if (Transform* transform = target.transform.get()) {
            transform->setLocalPosition(target.restPosition);
            transform->setLocalRotation(math::Euler(target.restEuler));
            transform->setLocalScale(target.restScale);
        }
        if (Graphic* graphic = target.graphic.get()) graphic->setColor(target.restColor);
        if (CanvasGroup* group = target.group.get()) group->setAlpha(target.restOpacity);
    }
}

}  // namespace engine
