/*
 * Links the stored paint choice to the machines' renderers. Choose validates an index, stores it
 * and raises a shared event; each enabled MachinePaint answers by reading the choice back and
 * writing its colour into its renderers. Nothing caches the chosen index: it is read from the
 * preferences and range-checked on every use.
 */
#include "game/machines/MachineSkin.h"

#include <string>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/core/ReferenceBase.h"

namespace game {

CallbackSet<>& MachineSkin::Changed() {
    // Created on first use and never deleted, so it is still valid for a component that
    // unsubscribes while the program exits.
    static auto* changed = new CallbackSet<>;
    return *changed;
}

int MachineSkin::LevelNumber() const {
    const std::shared_ptr<IntScriptableData> id =
        levelID ? levelID : CreateAsset<IntScriptableData>(kLevelIdAsset);
    const int value = id->Value();
    // The id is stored data: a wrapped or negative one must not unlock everything or nothing odd.
    if (value < 0) return 1;
    // Tested before the addition, so the largest int cannot overflow. Ids 998 and 999 both give
    // 999.
    if (value >= MachineSkinSet::kMaxUnlockLevel) return MachineSkinSet::kMaxUnlockLevel;
    return value + 1;
}

bool MachineSkin::IsUnlocked(int index) const {
    return skins.IsUnlocked(index, LevelNumber());
}

int MachineSkin::ChosenIndex() const {
    const int stored = engine::PlayerPrefs::GetInt(kPrefsKey, 0);
    // An empty set also gives 0, which is then no valid index; callers must check for that before
    // indexing.
    if (stored < 0 || static_cast<size_t>(stored) >= skins.size()) return 0;
    return stored;
}

engine::Color MachineSkin::ChosenColor() const {
    // Needed before the lookup below, because ChosenIndex returns 0 even for an empty set.
    if (skins.skins.empty()) return engine::Color(1, 1, 1, 1);
    return skins.skins[static_cast<size_t>(ChosenIndex())].color;
}

bool MachineSkin::Choose(int index) {
    // The range check comes first because the reference taken below would be invalid for a bad
    // index.
    if (index < 0 || static_cast<size_t>(index) >= skins.size()) {
        engine::Log::Warning("[WARNING] MachineSkin: there is no paint job " + std::to_string(index) +
                             " (0 to " + std::to_string(static_cast<int>(skins.size()) - 1) +
                             "); the machines keep theirs.");
        return false;
    }
    const MachineSkinInfo& skin = skins.skins[static_cast<size_t>(index)];
    if (!IsUnlocked(index)) {
        engine::Log::Warning("[WARNING] MachineSkin: the paint job " + skin.name + " unlocks at level " +
                             std::to_string(skin.unlockLevel) + ", this is level " +
                             std::to_string(LevelNumber()) + "; the machines keep theirs.");
        return false;
    }
    engine::PlayerPrefs::SetInt(kPrefsKey, index);
    // Raised only after the choice is stored, since the listeners read it back from the
    // preferences and would otherwise repaint in the old colour.
    Changed().Invoke();
    return true;
}

std::vector<MachineSkinCard> MachineSkin::Cards() const {
    std::vector<MachineSkinCard> cards;
    const int chosen = ChosenIndex();
    for (size_t i = 0; i < skins.size(); ++i) {
        const MachineSkinInfo& skin = skins.skins[i];
        MachineSkinCard card;
        card.index = static_cast<int>(i);
        card.name = skin.name;
        card.locked = !IsUnlocked(card.index);
        // Independent of the lock: a stored choice is not checked against the level again, so a
        // card can be both chosen and locked.
        card.chosen = card.index == chosen;
        card.color = card.locked ? Greyed(skin.color) : skin.color;
        if (card.locked) card.label = "Lv." + std::to_string(skin.unlockLevel);
        cards.push_back(std::move(card));
    }
    return cards;
}

engine::Color MachineSkin::Greyed(engine::Color color) {
    // Rec. 601 weights: a grey the eye reads as light as the colour.
    const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    // The weights add up to 1, so white stays white, while pure red becomes a grey of 0.299.
    return engine::Color(grey, grey, grey, color.a);
}

void MachinePaint::OnEnable() {
    MachineSkin::Changed().Add(engine::Delegate<void()>(this, &MachinePaint::Paint));
    // A choice made while this was disabled raised no call here, so the colour is read afresh.
    Paint();
}

void MachinePaint::Start() {
    Paint();
}

void MachinePaint::OnDisable() {
    MachineSkin::Changed().Remove(engine::Delegate<void()>(this, &MachinePaint::Paint));
}

void MachinePaint::Paint() {
    const MachineSkin* skin = MachineSkin::Instance();
    // Without an instance the parts and color_ stay as they were.
    if (skin == nullptr) return;
    color_ = skin->ChosenColor();
    for (const auto& renderer : renderers) {
        if (!renderer) continue;
        engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        block.SetColor(kColorProperty, color_);
        renderer->SetPropertyBlock(block);
    }
}

}  // namespace game
