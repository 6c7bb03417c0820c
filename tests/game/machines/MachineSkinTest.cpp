// The machines' paint jobs: their data file and its refusals, the levels that unlock them, the
// choice refused while locked, kept in the preference store across a restart, and worn by every
// machine of the crowd, the ones already there and the ones spawned after.
#include "game/machines/MachineSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "game/assets/AssetReader.h"
#include "game/machines/MachineSkinSet.h"
#include "tests/game/machines/MachineTestSupport.h"

using engine::Color;
using game::MachinePaint;
using game::MachineSkin;
using game::MachineSkinSet;
using machine_test::MachineTest;

namespace {

// Colours are kept as hex text, as the data file writes them, and turned into a Color where they
// are compared.
struct ExpectedSkin {
    const char* name;
    const char* color;
    int unlockLevel;
};
// The shop's paint jobs as the designers gave them.
constexpr ExpectedSkin kShipped[] = {{"yellow", "#FFC21A", 1}, {"red", "#E5484D", 2},
                                     {"blue", "#3D7BFD", 3},   {"green", "#34C46A", 4},
                                     {"purple", "#9B5DE5", 6}, {"black", "#2E2E2E", 9}};

// Reads the real data file, so the tests that use it depend on that asset. A function that returns
// a value cannot use the ASSERT macros, so a failed load is recorded and the set is returned as it
// is.
MachineSkinSet Shipped() {
    MachineSkinSet set;
    const auto error = MachineSkinSet::Load(game::AssetPaths::Resolve(MachineSkinSet::kAssetName), set);
    EXPECT_FALSE(error) << error->ToString();
    return set;
}

// One step of an 8-bit channel is about 0.004, so this margin absorbs rounding but still tells
// neighbouring hex values apart.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

TEST(MachineSkinSetTest, TheShippedFileHoldsTheShopsSixPaintJobsInOrder) {
    const MachineSkinSet set = Shipped();
    // Has to stop the test on a mismatch, since the loop indexes kShipped by the loaded size. The
    // order counts as well: a paint job is chosen and stored by its index.
    ASSERT_EQ(set.size(), std::size(kShipped));
    for (size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(kShipped[i].name);
        EXPECT_EQ(set.skins[i].name, kShipped[i].name);
        ExpectColor(set.skins[i].color, Color::FromHex(kShipped[i].color));
        EXPECT_EQ(set.skins[i].unlockLevel, kShipped[i].unlockLevel);
    }
}

TEST(MachineSkinSetTest, ABrokenFileIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
        const char* message;  // a part of the message
    };
    // Counts up to and including kMaxSkins, which gives one entry more than allowed: 17 against a
    // limit of 16. The string must outlive the table below, which holds a bare pointer into it.
    const std::string many = [] {
        std::string list;
        for (size_t i = 0; i <= MachineSkinSet::kMaxSkins; ++i)
            list += std::string(i ? "," : "") + R"({"name":"s)" + std::to_string(i) +
                    R"(","color":"#FFFFFF","unlockLevel":1})";
        return R"({"skins":[)" + list + "]}";
    }();
    // Together the rows spell out the file's rules: a non-empty list under "skins", a non-empty
    // name used once, a hex colour, an unlock level in range, and level 1 for the first entry. The
    // expected field carries the index of the offending entry, so a duplicate name is blamed on
    // the second one, skins[1].name.
    const std::vector<Case> cases = {
        {"[1, 2]", "skins", ""},
        {R"({"paint": []})", "skins", ""},
        {R"({"skins": {}})", "skins", ""},
        {R"({"skins": []})", "skins", "from 1 to 16"},
        {many.c_str(), "skins", "from 1 to 16"},
        {R"({"skins": [{"color": "#FFC21A", "unlockLevel": 1}]})", "skins[0].name", ""},
        {R"({"skins": [{"name": "", "color": "#FFC21A", "unlockLevel": 1}]})", "skins[0].name", "characters"},
        {R"({"skins": [{"name": "yellow", "color": "yellow", "unlockLevel": 1}]})", "skins[0].color", ""},
        {R"({"skins": [{"name": "yellow", "color": "#FFC21A"}]})", "skins[0].unlockLevel", ""},
        {R"({"skins": [{"name": "yellow", "color": "#FFC21A", "unlockLevel": 0}]})", "skins[0].unlockLevel",
         ""},
        {R"({"skins": [{"name": "yellow", "color": "#FFC21A", "unlockLevel": 2}]})", "skins[0].unlockLevel",
         "must be 1"},
        {R"({"skins": [{"name": "a", "color": "#FFC21A", "unlockLevel": 1},
                       {"name": "b", "color": "#FFC21A", "unlockLevel": 1000}]})",
         "skins[1].unlockLevel", ""},
        {R"({"skins": [{"name": "a", "color": "#FFC21A", "unlockLevel": 1},
                       {"name": "a", "color": "#E5484D", "unlockLevel": 2}]})",
         "skins[1].name", "already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const game::AssetReader reader = game::AssetReader::FromText("skins.json", c.text);
        const MachineSkinSet set = MachineSkinSet::Read(reader);
        // Read returns a set even when it refuses the text, so the failure has to be looked up on
        // the reader afterwards.
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(reader.error().file, "skins.json");
        EXPECT_EQ(reader.error().field, c.field);
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().message;
        // What a refused file leaves is the machines' own yellow alone, never a half-read list.
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set.skins[0].unlockLevel, 1);
    }
}

TEST(MachineSkinSetTest, LoadingAMissingFileReportsItAndLeavesTheSetAsItWas) {
    testing_support::TempFolder folder;
    // Starts from the full six on purpose: an untouched set can then be told from the single
    // yellow that refused text leaves.
    MachineSkinSet set = Shipped();
    const auto error = MachineSkinSet::Load(folder.path() / "skins.json", set);
    ASSERT_TRUE(error);
    // No field is at fault when the file cannot be read, so the error names the file as a whole.
    EXPECT_EQ(error->field, "(file)");
    EXPECT_NE(error->ToString().find("skins.json"), std::string::npos);
    EXPECT_EQ(set.size(), std::size(kShipped));
}

// A crowd whose machines carry a body that takes the paint over a shared yellow material.
class MachineSkinTest : public MachineTest {
  protected:
    // The skin holder and the yellow material come before the crowd: the crowd's prefab captures
    // the material, and the machines look for the chosen paint as they appear.
    MachineSkinTest() {
        BuildGround();
        levelID = game::CreateAsset<game::IntScriptableData>("LevelID");
        Make("MachineSkin", [&](engine::GameObject& root) {
            skin = root.AddComponent<MachineSkin>();
            skin->skins = Shipped();
            skin->levelID = levelID;
        });
        bodyMaterial = std::make_shared<engine::Material>();
        bodyMaterial->setColor(Color::FromHex("#FFC21A"));
        SpawnCrowd(2);
        Step();
    }

    // Also used for the crowd after the simulated restart, so it builds its own spawning point and
    // prefab on each call and points `crowd` at the new one.
    void SpawnCrowd(float count) {
        machineCount->SetValue(count);
        engine::GameObject* point = engine::GameObject::Create("SpawningPoint");
        point->transform()->setPosition({0, 0, 4});
        auto base = MachineTemplate();
        auto material = bodyMaterial;
        // The prefab and the material are captured by value: the builder runs whenever the crowd
        // spawns a machine, long after this function's locals are gone.
        auto painted = engine::Prefab::Make("Minion", [base, material](engine::GameObject& root) {
            base->Build(root);
            engine::GameObject* body = engine::GameObject::Create("Body", root.transform());
            auto* renderer = body->AddComponent<engine::MeshRenderer>();
            renderer->setMesh(engine::MeshFactory::Cube({0.9f, 0.7f, 1.1f}, 0.08f));
            renderer->setSharedMaterial(material);
            root.AddComponent<MachinePaint>()->renderers = {renderer};
        });
        Make("Crowd", [&](engine::GameObject& root) {
            crowd = root.AddComponent<game::MinionCrowdMovementManager>();
            crowd->playerMinionCount = machineCount;
            crowd->spawningPoint = point->transform();
            crowd->spawnRadiusRange = {0.5f, 1.5f};
            crowd->minionPrefab = painted;
        });
    }

    // Relies on the "Body" child that SpawnCrowd adds directly under the machine; nothing here
    // checks for a machine without one.
    static engine::Renderer* BodyOf(game::MinionUnit* unit) {
        return unit->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshRenderer>();
    }

    // Every machine of the crowd shows `hex` on its body, and the shared material stays yellow.
    void ExpectEveryMachineWears(const char* hex) {
        // Without this an empty crowd would pass, as the loop would check nothing.
        ASSERT_FALSE(Machines().empty());
        for (game::MinionUnit* unit : Machines()) {
            engine::Renderer* body = BodyOf(unit);
            ASSERT_TRUE(body->propertyBlock().HasColor(MachinePaint::kColorProperty));
            // The paint is an override on the single renderer. Writing it to the material would
            // recolour whatever shares it, which the last check of this helper would catch.
            ExpectColor(body->propertyBlock().GetColor(MachinePaint::kColorProperty), Color::FromHex(hex));
            ExpectColor(unit->GetComponent<MachinePaint>()->color(), Color::FromHex(hex));
        }
        ExpectColor(bodyMaterial->color(), Color::FromHex("#FFC21A"));
    }

    // Shared with the skin holder, so a test changes the player's level by setting this value.
    std::shared_ptr<game::IntScriptableData> levelID;
    std::shared_ptr<engine::Material> bodyMaterial;
    MachineSkin* skin = nullptr;
};

TEST_F(MachineSkinTest, EachPaintJobUnlocksOnReachingItsLevel) {
    struct Case {
        int levelId;
        int unlocked;  // the first `unlocked` paint jobs can be chosen, the rest not
    };
    // The level is the stored id plus one. Id 4 is level 5, which still gives four paint jobs as
    // purple needs 6; id 5 gives the fifth, and id 8, level 9, the last. A negative id still
    // leaves the first one open.
    const std::vector<Case> cases = {{0, 1}, {1, 2}, {2, 3}, {3, 4},  {4, 4},
                                     {5, 5}, {7, 5}, {8, 6}, {30, 6}, {-4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelId);
        levelID->SetValue(c.levelId);
        // Runs from one below the list to one past its end, so both invalid neighbours must count
        // as locked.
        for (int i = -1; i <= static_cast<int>(std::size(kShipped)); ++i)
            EXPECT_EQ(skin->IsUnlocked(i), i >= 0 && i < c.unlocked) << "paint job " << i;
    }
}

TEST_F(MachineSkinTest, AFreshPlayerWearsTheDefaultAndEveryChoiceRepaintsTheWholeCrowd) {
    ExpectEveryMachineWears("#FFC21A");
    // Id 8 is level 9, the highest any paint job asks for, so the loop can choose each of the six.
    levelID->SetValue(8);
    for (const ExpectedSkin& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        // The index is the element's distance from the start of the array, which works only
        // because the loop variable is a reference into it and not a copy.
        const int index = static_cast<int>(&expected - kShipped);
        ASSERT_TRUE(skin->Choose(index));
        EXPECT_EQ(skin->ChosenIndex(), index);
        // The fallback of -1 is no valid index, so a choice that was never stored cannot pass for
        // yellow's 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(MachineSkin::kPrefsKey, -1), index);
        ExpectEveryMachineWears(expected.color);
    }
}

TEST_F(MachineSkinTest, ALockedOrUnknownPaintJobIsRefusedAndNothingChanges) {
    levelID->SetValue(2);  // level 3: yellow, red and blue
    ASSERT_TRUE(skin->Choose(1));
    // Green (3) and black (5) exist but are locked at level 3; -1 and 6 lie just outside the list,
    // and 1000 far beyond it.
    for (const int index : {3, 5, -1, 6, 1000}) {
        SCOPED_TRACE(index);
        // A new capture for each index, so that a warning about an earlier one cannot satisfy this
        // check.
        engine::LogCapture log;
        EXPECT_FALSE(skin->Choose(index));
        EXPECT_TRUE(log.Contains("[WARNING] MachineSkin:")) << "no word of the refusal";
        EXPECT_EQ(engine::PlayerPrefs::GetInt(MachineSkin::kPrefsKey, -1), 1);
        ExpectEveryMachineWears("#E5484D");
    }
    engine::LogCapture log;
    EXPECT_FALSE(skin->Choose(3));
    EXPECT_TRUE(log.Contains("green unlocks at level 4, this is level 3")) << log.entries().back().message;
}

TEST_F(MachineSkinTest, MachinesSpawnedAfterAChoiceWearItAndSoDoTheReusedOnes) {
    // Id 5 is level 6, exactly what purple, index 4, asks for.
    levelID->SetValue(5);
    ASSERT_TRUE(skin->Choose(4));
    // Two machines are there already, so this spawns three more, after the choice was made.
    machineCount->SetValue(5);
    ASSERT_EQ(Machines().size(), 5u);
    ExpectEveryMachineWears("#9B5DE5");
    // A machine put away and brought back repaints as it comes back, after a choice made meanwhile.
    game::MinionUnit* away = Machines()[0];
    // While inactive it misses the repaint that the next choice sets off and still carries purple,
    // so blue can reach it only on its return.
    away->gameObject()->SetActive(false);
    ASSERT_TRUE(skin->Choose(2));
    away->gameObject()->SetActive(true);
    ExpectEveryMachineWears("#3D7BFD");
    // A paint added to a live machine is given its parts after it is enabled: it paints by the
    // machine's first frame.
    engine::GameObject* late = engine::GameObject::Create("Late");
    auto* body = late->AddComponent<engine::MeshRenderer>();
    // Adding the component to a live object enables it before the renderers are assigned, so the
    // paint finds nothing to colour at that moment and has to do it by the next frame.
    late->AddComponent<MachinePaint>()->renderers = {body};
    Step();
    ExpectColor(body->propertyBlock().GetColor(MachinePaint::kColorProperty), Color::FromHex("#3D7BFD"));
}

TEST_F(MachineSkinTest, TheGalleryGreysTheLockedOnesWithTheirLevelAndMarksTheChosenOne) {
    levelID->SetValue(3);  // level 4: the first four
    ASSERT_TRUE(skin->Choose(2));
    const std::vector<game::MachineSkinCard> cards = skin->Cards();
    ASSERT_EQ(cards.size(), std::size(kShipped));
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(kShipped[i].name);
        // Id 3 is level 4, so green at 4 is just open, while purple shows "Lv.6" and black "Lv.9",
        // both with greyed colours.
        const bool locked = kShipped[i].unlockLevel > 4;
        EXPECT_EQ(cards[i].index, static_cast<int>(i));
        EXPECT_EQ(cards[i].name, kShipped[i].name);
        EXPECT_EQ(cards[i].locked, locked);
        EXPECT_EQ(cards[i].chosen, i == 2);
        EXPECT_EQ(cards[i].label, locked ? "Lv." + std::to_string(kShipped[i].unlockLevel) : "");
        const Color own = Color::FromHex(kShipped[i].color);
        ExpectColor(cards[i].color, locked ? MachineSkin::Greyed(own) : own);
    }
    // A grey keeps the lightness: purple greys darker than the yellow would.
    const Color purple = MachineSkin::Greyed(Color::FromHex("#9B5DE5"));
    // Equal channels are what makes it a grey; the comparison after them shows that it is not one
    // fixed grey for every paint job.
    EXPECT_FLOAT_EQ(purple.r, purple.g);
    EXPECT_FLOAT_EQ(purple.g, purple.b);
    EXPECT_LT(purple.r, MachineSkin::Greyed(Color::FromHex("#FFC21A")).r);
    // White stays white, so the weights of the three channels add up to one, and the alpha is
    // passed through unchanged.
    ExpectColor(MachineSkin::Greyed(Color(1, 1, 1, 0.5f)), Color(1, 1, 1, 0.5f));
}

TEST_F(MachineSkinTest, ThePaintKeepsTheOtherOverridesOfTheBody) {
    engine::Renderer* body = BodyOf(Machines()[0]);
    engine::MaterialPropertyBlock flash;
    // The block is read, extended and written back, so the paint already on the body stays. The
    // paint must do the same in turn, or a repaint would wipe the emission set here.
    body->GetPropertyBlock(flash);
    flash.SetColor("_Emission", Color(1, 1, 1, 1));
    body->SetPropertyBlock(flash);
    levelID->SetValue(1);
    ASSERT_TRUE(skin->Choose(1));
    ExpectColor(body->propertyBlock().GetColor("_Emission"), Color(1, 1, 1, 1));
    ExpectColor(body->propertyBlock().GetColor(MachinePaint::kColorProperty), Color::FromHex("#E5484D"));
}

TEST_F(MachineSkinTest, TheChoiceIsRestoredByTheNextStartAndABadStoredOneFallsBackToTheDefault) {
    levelID->SetValue(3);
    ASSERT_TRUE(skin->Choose(3));
    // The order matters: saving puts the choice in the file, and closing drops what is in memory,
    // so the value found later must have come from the file.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // The next start: the store read again from its file, a new scene with a new crowd.
    engine::PlayerPrefs::Close();
    // The old skin holder and crowd are gone a frame before the new ones are made, so nothing but
    // the store can carry the choice over.
    engine::Destroy(skin->gameObject());
    engine::Destroy(crowd->gameObject());
    Step();
    Make("MachineSkin", [&](engine::GameObject& root) {
        skin = root.AddComponent<MachineSkin>();
        // The new holder is given no level here, and the stored choice must come back all the
        // same.
        skin->skins = Shipped();
    });
    SpawnCrowd(3);
    Step();
    EXPECT_EQ(skin->ChosenIndex(), 3);
    ExpectEveryMachineWears("#34C46A");

    // Written straight to the store, past the checks in Choose: a negative index, the first one
    // past the six, and a huge one. Each must read as yellow at once, with no restart in between.
    for (const int stored : {-2, 6, 1 << 30}) {
        SCOPED_TRACE(stored);
        engine::PlayerPrefs::SetInt(MachineSkin::kPrefsKey, stored);
        EXPECT_EQ(skin->ChosenIndex(), 0);
        ExpectColor(skin->ChosenColor(), Color::FromHex("#FFC21A"));
    }
}

}  // namespace
