// The list of data assets initialised on request: in order, empty entries skipped, an entry that
// cannot be initialised logged and skipped (the others still set up), and taken out by the check.
#include "game/persistence/InitializableScriptableObjectReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

using game::InitializableScriptableObjectReference;

namespace {

// Namespace scope lets the assets' Init calls append here without knowing the fixture. It also
// outlives each test, so the fixture has to clear it.
std::vector<std::string> initialised;

class Settings : public game::IInitializable {
  public:
    explicit Settings(std::string name) : name_(std::move(name)) {}
    void Init() override { initialised.push_back(name_); }

  private:
    std::string name_;
};

// A polymorphic asset that is not initialisable, and one that is through its dynamic type.
class Plain {
  public:
    virtual ~Plain() = default;
};
// The list receives this as a shared_ptr<Plain>, whose static type says nothing about
// IInitializable. It is accepted only if the object's dynamic type is examined, so a check on the
// declared type would wrongly drop it.
class Hidden : public Plain, public game::IInitializable {
  public:
    void Init() override { initialised.push_back("hidden"); }
};

class InitializableReferenceTest : public testing_support::EngineTest {
  protected:
    InitializableReferenceTest() {
        initialised.clear();
        list = engine::GameObject::Create("Assets")->AddComponent<InitializableScriptableObjectReference>();
        // Two entries lead to no Init call, for different reasons: "Empty" has a name but a null
        // pointer, and "Upgrades" has an object without the interface.
        list->references = {
            InitializableScriptableObjectReference::Of(std::make_shared<Settings>("first"), "First"),
            InitializableScriptableObjectReference::Of(std::shared_ptr<Settings>(), "Empty"),
            InitializableScriptableObjectReference::Of(std::make_shared<Plain>(), "Upgrades"),
            InitializableScriptableObjectReference::Of(std::shared_ptr<Plain>(std::make_shared<Hidden>()),
                                                       "Hidden"),
            InitializableScriptableObjectReference::Of(std::make_shared<Settings>("last"), "Last"),
        };
    }
    InitializableScriptableObjectReference* list = nullptr;
};

TEST_F(InitializableReferenceTest, EveryInitialisableEntryIsSetUpInOrderAndTheOtherIsLogged) {
    engine::LogCapture log;
    list->Init();
    EXPECT_EQ(initialised, (std::vector<std::string>{"first", "hidden", "last"}));
    // The single error belongs to Upgrades, so the null entry is passed over silently. Init also
    // leaves the list at five entries; removal is left to OnValidate.
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains("Scriptable object Upgrades does not implement interface IInitializable"));
    EXPECT_EQ(list->references.size(), 5u);
}

TEST_F(InitializableReferenceTest, TheCheckTakesOutOnlyTheEntriesThatCannotBeInitialised) {
    engine::LogCapture log;
    list->OnValidate();
    std::vector<std::string> names;
    // Entries are compared by name because "Empty" has no object to identify it, and it must
    // survive the check.
    for (const auto& entry : list->references)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Empty", "Hidden", "Last"}));
    EXPECT_TRUE(log.Contains("Scriptable object Upgrades does not implement interface IInitializable"));
    // Drops the message OnValidate has just logged, so the count below covers Init alone.
    log.Clear();
    list->Init();
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}

}  // namespace
