// The paint job the machines wear. MachineSkin holds the shop's paint jobs and the player's
// choice, stored in the preference store so it survives restarts; MachinePaint, on every machine,
// paints the machine's body in the chosen colour as it comes into the world (also when it is
// spawned later or taken again from a pool) and again whenever the choice changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"
#include "game/core/IntScriptableData.h"
#include "game/core/Singleton.h"
#include "game/machines/MachineSkinSet.h"

namespace game {

// One paint job as the shop's gallery shows it.
struct MachineSkinCard {
    int index = 0;
    std::string name;
    // The paint job's colour, or a grey of the same lightness while it is locked.
    engine::Color color;
    bool locked = false;
    bool chosen = false;
    // "Lv.N" with the level that unlocks it while locked; empty once it can be chosen.
    std::string label;
};

class MachineSkin : public Singleton<MachineSkin> {
  public:
    // The preference holding the chosen paint job's index.
    static constexpr std::string_view kPrefsKey = "MachineSkin";
    // The observable level id the unlocks are measured against when the scene gives none.
    static constexpr const char* kLevelIdAsset = "LevelID";

    // Raised after the choice changed; every machine's paint listens.
    static CallbackSet<>& Changed();

    // Scene data: the paint jobs on offer, and the level id (0-based) that unlocks them. Place
    // this before the machines, so they find it rather than make one of the defaults.
    MachineSkinSet skins;
    std::shared_ptr<IntScriptableData> levelID;

    // The level reached, as the shop shows it: level id + 1.
    int LevelNumber() const;
    bool IsUnlocked(int index) const;
    // The stored choice, or the first paint job when none is stored or it names none of the set
    // (a file that lost entries, an edited preference). A choice is checked against the level
    // when it is made, not again: the level only moves forward, and a machine that changed colour
    // while the level loads would flicker.
    int ChosenIndex() const;
    engine::Color ChosenColor() const;

    // Chooses the paint job `index`, stores it and repaints every machine. A paint job the level
    // has not unlocked, or an index outside the set, is refused with a "[WARNING]": false, and
    // the choice stays as it was.
    bool Choose(int index);

    // Every paint job of the set, in order, as the gallery shows it at the level reached.
    std::vector<MachineSkinCard> Cards() const;
    // A grey as light as `color` (same alpha).
    static engine::Color Greyed(engine::Color color);
};

class MachinePaint : public engine::Component {
  public:
    // The material value the paint overrides on each painted part.
    static constexpr std::string_view kColorProperty = "_Color";

    // Scene data: the parts that take the paint (the body; the drill and wheels stay dark).
    std::vector<engine::WeakRef<engine::Renderer>> renderers;

    // Paints, then follows the choice while enabled.
    void OnEnable() override;
    // Paints again: a paint added to a live object is enabled before its parts are given to it.
    void Start() override;
    void OnDisable() override;

    // Writes the chosen colour into each part's own overrides, keeping what else is there (a
    // flash), so the shared material stays as it is for every other machine.
    void Paint();
    engine::Color color() const { return color_; }

  private:
    engine::Color color_{1, 1, 1, 1};
};

}  // namespace game
