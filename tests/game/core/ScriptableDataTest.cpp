/*
 * Pins down how keyed values are stored, changed and announced. Assets and accessors that share a
 * key share one value. A write passes through the key's preprocessors, is compared with the stored
 * value, and reaches the listeners and the untyped mirror only if it is a change. Cases that need
 * preprocessors or an initial value fill in the asset's fields first and then call OnEnable, which
 * applies them. The tables are global state that the DataTest fixture empties around each case, so
 * key names can be reused.
 */
#include "game/core/ScriptableData.h"

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/BoolScriptableData.h"
#include "game/core/DataAccessor.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/StringScriptableData.h"
#include "game/core/Vector3ScriptableData.h"
#include "game/input/JoystickData.h"
#include "tests/game/core/DataTestSupport.h"

using namespace game;
using data_test::DataTest;
using data_test::Recorder;
using engine::Vector3;

namespace {

// Two different values of each asset's type, for the cases every value type must pass.
template <class Asset>
struct Samples;
template <>
struct Samples<IntScriptableData> {
    static int First() { return 7; }
    static int Second() { return -3; }
};
template <>
struct Samples<FloatScriptableData> {
    // Both samples are exact in binary, so the tests can compare them with plain equality.
    static float First() { return 1.5f; }
    static float Second() { return 2.25f; }
};
template <>
struct Samples<Vector3ScriptableData> {
    static Vector3 First() { return {1, 2, 3}; }
    // Differs in one component only: equality must look at all of them.
    static Vector3 Second() { return {1, 2, 4}; }
};
template <>
struct Samples<BoolScriptableData> {
    // The zero value second: a flag written back to false must still notify.
    static bool First() { return true; }
    static bool Second() { return false; }
};
template <>
struct Samples<StringScriptableData> {
    // Longer than the inline buffer, so the table keeps its own copy of the text.
    static std::string First() { return "InGame state entered with a long label"; }
    // The first text plus one character, so a comparison that stops early would miss the change.
    static std::string Second() { return "InGame state entered with a long label!"; }
};
template <>
struct Samples<JoystickData> {
    static JoystickInput First() { return {{0.5f, 0}, {10, 20}, 30, 90, true}; }
    // Only the final flag differs, so equality has to cover the record to its last field.
    static JoystickInput Second() { return {{0.5f, 0}, {10, 20}, 30, 90, false}; }
};

template <class Asset>
class EveryValueType : public DataTest {};
using ValueAssets = ::testing::Types<IntScriptableData, FloatScriptableData, Vector3ScriptableData,
                                     BoolScriptableData, StringScriptableData, JoystickData>;
// Runs each typed test below once per asset class in the list. A new value type joins by adding
// its asset there and a Samples specialization above.
TYPED_TEST_SUITE(EveryValueType, ValueAssets);

TYPED_TEST(EveryValueType, OnlyARealChangeNotifiesEachListenerOnce) {
    using T = typename TypeParam::ValueType;
    auto asset = CreateAsset<TypeParam>("Shared");
    Recorder<T> first, second;
    asset->OnValueChange() += first.callback();
    // The same method on another recorder counts as a separate listener, not as a duplicate.
    asset->OnValueChange() += second.callback();

    asset->SetValue(Samples<TypeParam>::First());
    // Three writes give two notifications: for the int asset the listeners see 7 once and then -3.
    asset->SetValue(Samples<TypeParam>::First());
    EXPECT_EQ(first.seen, std::vector<T>{Samples<TypeParam>::First()});

    asset->SetValue(Samples<TypeParam>::Second());
    const std::vector<T> expected{Samples<TypeParam>::First(), Samples<TypeParam>::Second()};
    EXPECT_EQ(first.seen, expected);
    EXPECT_EQ(second.seen, expected);
    EXPECT_EQ(asset->Value(), Samples<TypeParam>::Second());
}

TYPED_TEST(EveryValueType, FirstWriteNotifiesEvenOfTheZeroValue) {
    using T = typename TypeParam::ValueType;
    auto asset = CreateAsset<TypeParam>("Fresh");
    Recorder<T> listener;
    asset->OnValueChange() += listener.callback();
    T value{};
    EXPECT_FALSE(asset->TryGetValue(value));
    // An absent key reads as zero, so only TryGetValue or HasValue can tell it from a stored zero.
    EXPECT_EQ(asset->Value(), T{});

    // This equals what Value() just returned, yet it counts as a change because the key held
    // nothing. Comparing against Value() alone would swallow the first write.
    asset->SetValue(T{});
    EXPECT_EQ(listener.seen, std::vector<T>{T{}});
    EXPECT_TRUE(asset->TryGetValue(value));
    asset->SetValue(T{});
    EXPECT_EQ(listener.seen.size(), 1u);
}

// A listener that needs the present value has to read it itself when it subscribes.
TYPED_TEST(EveryValueType, SubscribingDoesNotCallWithTheCurrentValue) {
    using T = typename TypeParam::ValueType;
    auto asset = CreateAsset<TypeParam>("Current");
    asset->SetValue(Samples<TypeParam>::First());
    Recorder<T> late;
    asset->OnValueChange() += late.callback();
    EXPECT_TRUE(late.seen.empty());
}

TYPED_TEST(EveryValueType, RawListenersReceiveTheBoxedValueThroughTheRelay) {
    using T = typename TypeParam::ValueType;
    auto asset = CreateAsset<TypeParam>("Boxed");
    std::vector<std::any> boxes;
    asset->OnRawValueChange() += engine::Delegate<void(const std::any&)>(
        &boxes, [&boxes](const std::any& box) { boxes.push_back(box); });

    asset->SetValue(Samples<TypeParam>::First());
    asset->SetValue(Samples<TypeParam>::First());
    ASSERT_EQ(boxes.size(), 1u);
    // The pointer form of any_cast gives null on a type mismatch, so a wrongly typed box stops the
    // test here instead of throwing in the next cast.
    ASSERT_NE(std::any_cast<T>(&boxes[0]), nullptr);
    EXPECT_EQ(std::any_cast<T>(boxes[0]), Samples<TypeParam>::First());
    EXPECT_EQ(std::any_cast<T>(asset->RawValue()), Samples<TypeParam>::First());
    // The untyped value can be read from the asset or by key alone, and both must agree with the
    // box the listener received.
    EXPECT_EQ(std::any_cast<T>(RawDataProvider::Value(asset->Key())), Samples<TypeParam>::First());
    EXPECT_EQ(asset->GetValueType(), typeid(T));
}

// Both assets get the same key from their name, so a write through one is seen, compared and
// announced through the other.
TEST_F(DataTest, TwoAssetsOfOneNameAreOneValue) {
    auto a = CreateAsset<IntScriptableData>("Level");
    auto b = CreateAsset<IntScriptableData>("Level");
    Recorder<int> onB;
    b->OnValueChange() += onB.callback();
    a->SetValue(4);
    EXPECT_EQ(b->Value(), 4);
    EXPECT_EQ(onB.seen, std::vector<int>{4});
    // The same value through the other asset is no change.
    b->SetValue(4);
    EXPECT_EQ(onB.seen.size(), 1u);
}

TEST_F(DataTest, AssetsNotKeyedByNameKeepTheirOwnValue) {
    auto a = CreateAsset<IntScriptableData>("Twin");
    IntScriptableData b("Twin");
    // Cleared before OnEnable, so the load already runs under the asset's own key.
    b.UseNameAsKey = false;
    b.OnEnable();
    EXPECT_NE(a->Key(), b.Key());
    // KeyName still gives the name, so equal key names do not prove that two assets share a value.
    EXPECT_EQ(b.KeyName(), "Twin");

    Recorder<int> onA, onB;
    a->OnValueChange() += onA.callback();
    b.OnValueChange() += onB.callback();
    a->SetValue(1);
    b.SetValue(2);
    EXPECT_EQ(a->Value(), 1);
    EXPECT_EQ(b.Value(), 2);
    EXPECT_EQ(onA.seen, std::vector<int>{1});
    EXPECT_EQ(onB.seen, std::vector<int>{2});
    // The name key is still what accessors see.
    EXPECT_EQ(DataAccessor<int>("Twin").Value(), 1);
}

TEST_F(DataTest, ASameCallbackIsHeldOnceAndRemovedByOneUnsubscribe) {
    auto asset = CreateAsset<IntScriptableData>("Counter");
    Recorder<int> listener;
    asset->OnValueChange() += listener.callback();
    // An equal delegate is already held, so this adds nothing. Callers therefore cannot count on
    // subscriptions nesting: one removal undoes them all.
    asset->OnValueChange() += listener.callback();
    asset->SetValue(1);
    EXPECT_EQ(listener.seen, std::vector<int>{1});

    asset->OnValueChange() -= listener.callback();
    asset->SetValue(2);
    EXPECT_EQ(listener.seen, std::vector<int>{1});
    // Removing an absent callback does nothing.
    asset->OnValueChange() -= listener.callback();
}

TEST_F(DataTest, AListenerMayUnsubscribeItselfDuringANotification) {
    auto asset = CreateAsset<IntScriptableData>("OneShot");
    std::vector<int> oneShotSeen;
    // Declared before it is assigned because the lambda captures it by reference and needs it to
    // unsubscribe itself.
    engine::Delegate<void(int)> oneShot;
    oneShot = engine::Delegate<void(int)>(&oneShotSeen, [&](int v) {
        oneShotSeen.push_back(v);
        asset->OnValueChange() -= oneShot;
    });
    // Subscribed first, so a notification walking the live set would skip the next listener.
    Recorder<int> next, last;
    asset->OnValueChange() += oneShot;
    asset->OnValueChange() += next.callback();
    asset->OnValueChange() += last.callback();

    // The first write reaches all three listeners, the second only the two that remain.
    asset->SetValue(1);
    asset->SetValue(2);
    EXPECT_EQ(oneShotSeen, std::vector<int>{1});
    EXPECT_EQ(next.seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(last.seen, (std::vector<int>{1, 2}));
}

// A notification walks the listeners as they stood when it began. The remover runs first, yet the
// removed listener still receives 1 and only misses 2. Code that unsubscribes during a
// notification must therefore be ready for one last call.
TEST_F(DataTest, AListenerRemovedDuringANotificationIsStillCalledByIt) {
    auto asset = CreateAsset<IntScriptableData>("Snapshot");
    Recorder<int> removed;
    int removerCalls = 0;
    asset->OnValueChange() += engine::Delegate<void(int)>(&removerCalls, [&](int) {
        ++removerCalls;
        asset->OnValueChange() -= removed.callback();
    });
    asset->OnValueChange() += removed.callback();
    asset->SetValue(1);
    // The remover now unsubscribes a callback that is already gone, which has no effect.
    asset->SetValue(2);
    EXPECT_EQ(removerCalls, 2);
    EXPECT_EQ(removed.seen, std::vector<int>{1});
}

TEST_F(DataTest, ListenersAddedDuringANotificationWaitForTheNextWrite) {
    auto asset = CreateAsset<IntScriptableData>("Growing");
    Recorder<int> added;
    bool subscribed = false;
    asset->OnValueChange() += engine::Delegate<void(int)>(&subscribed, [&](int) {
        // Added while the value 1 is being announced, so the new listener is not in that round and
        // hears 2 first.
        if (!subscribed) asset->OnValueChange() += added.callback();
        subscribed = true;
    });
    asset->SetValue(1);
    EXPECT_TRUE(added.seen.empty());
    asset->SetValue(2);
    EXPECT_EQ(added.seen, std::vector<int>{2});
}

TEST_F(DataTest, AListenerThatWritesAgainLeavesOthersTheValueTheyWereCalledFor) {
    auto asset = CreateAsset<IntScriptableData>("Reentrant");
    std::vector<int> all;
    // Caps every value at 10 by writing back; the nested write notifies on its own.
    asset->OnValueChange() += engine::Delegate<void(int)>(&all, [&](int v) {
        all.push_back(v);
        // Writing 15 records 15, then the nested write records 10. Since 10 > 10 is false, the
        // recursion ends there. A listener that writes back must settle on a value like this,
        // because each changed value calls it again.
        if (v > 10) asset->SetValue(10);
    });
    asset->SetValue(15);
    EXPECT_EQ(all, (std::vector<int>{15, 10}));
    EXPECT_EQ(asset->Value(), 10);
}

// Clamps negative values to zero.
class ClampNegatives : public IntPreprocessor {
  public:
    int OnValueChange(int newValue) override { return newValue < 0 ? 0 : newValue; }
};
// Adding and doubling give different results in different orders, which lets a test detect the
// order in which they ran.
class AddOne : public IntPreprocessor {
  public:
    int OnValueChange(int newValue) override { return newValue + 1; }
};
class Double : public IntPreprocessor {
  public:
    int OnValueChange(int newValue) override { return newValue * 2; }
};

TEST_F(DataTest, PreprocessorsRewriteEveryWriteBeforeItIsCompared) {
    IntScriptableData asset("Clamped");
    asset._preprocessors.push_back(std::make_shared<ClampNegatives>());
    asset.OnEnable();
    Recorder<int> listener;
    asset.OnValueChange() += listener.callback();

    // Clamped to 0 and announced, because the key was still empty.
    asset.SetValue(-5);
    EXPECT_EQ(asset.Value(), 0);
    EXPECT_EQ(listener.seen, std::vector<int>{0});
    // Also becomes 0, which is already stored, so nobody is called. Comparing the raw -3 with 0
    // would have notified.
    asset.SetValue(-3);
    EXPECT_EQ(asset.Value(), 0);
    EXPECT_EQ(listener.seen, std::vector<int>{0});
    // Accessors of the same key go through the same list.
    DataAccessor<int>("Clamped").SetValue(-8);
    EXPECT_EQ(listener.seen, std::vector<int>{0});
}

TEST_F(DataTest, PreprocessorsApplyInListOrderAndReloadingDoesNotRepeatThem) {
    IntScriptableData asset("Ordered");
    asset._preprocessors = {std::make_shared<AddOne>(), std::make_shared<Double>()};
    asset.OnEnable();
    asset.OnEnable();
    // In list order (3 + 1) x 2 = 8. The reverse order would give 7, and a list registered twice
    // by the second load would give 18.
    asset.SetValue(3);
    EXPECT_EQ(asset.Value(), 8);
    // Preprocessors are looked up by key, which is why accessors are subject to them too.
    EXPECT_EQ(Preprocessors<int>::Of(asset.Key()).size(), 2u);
}

TEST_F(DataTest, PreprocessorsListIsACopyOfTheEditorList) {
    IntScriptableData asset("Copied");
    auto clamp = std::make_shared<ClampNegatives>();
    asset._preprocessors.push_back(clamp);
    auto list = asset.Preprocessors();
    list.clear();
    ASSERT_EQ(asset.Preprocessors().size(), 1u);
    // Only the list is copied; its elements are shared pointers to the same preprocessor objects.
    EXPECT_EQ(asset.Preprocessors()[0], clamp);
}

TEST_F(DataTest, LoadingWritesTheInitialValueByTheWriteRule) {
    Recorder<float> listener;
    // Never loaded itself. It shares the key through its name, so its listener is in place before
    // the other asset loads.
    FloatScriptableData watcher("Speed");
    watcher.OnValueChange() += listener.callback();

    FloatScriptableData asset("Speed");
    asset._initialisation = std::make_shared<DefaultFloatInitialisation>(2.5f);
    asset.OnEnable();
    EXPECT_FLOAT_EQ(asset.Value(), 2.5f);
    EXPECT_EQ(listener.seen, std::vector<float>{2.5f});
    // A second load writes the same value: no change, nobody notified.
    asset.OnEnable();
    EXPECT_EQ(listener.seen.size(), 1u);
}

TEST_F(DataTest, LoadingWithoutInitialisationWritesNothing) {
    auto asset = CreateAsset<IntScriptableData>("Untouched");
    // The key must stay absent rather than hold a zero, or a first write of 0 would no longer
    // notify.
    EXPECT_FALSE(DataProvider<int>::HasValue(asset->Key()));
}

TEST_F(DataTest, InitialValuePassesThroughThePreprocessors) {
    IntScriptableData asset("InitClamped");
    asset._preprocessors.push_back(std::make_shared<ClampNegatives>());
    asset._initialisation = std::make_shared<DefaultIntInitialisation>(-4);
    // The initial -4 is stored as 0, so the preprocessors must be in force before loading writes
    // the value.
    asset.OnEnable();
    EXPECT_EQ(asset.Value(), 0);
}

// Differs from DataAccessor, whose Value() logs an error for a key that was never written.
TEST_F(DataTest, MissingKeysReadAsZeroWithoutAnError) {
    engine::LogCapture log;
    IntScriptableData asset("Missing");
    // Starts at 99 to show that a failed TryGetValue overwrites its argument with zero.
    int value = 99;
    EXPECT_FALSE(asset.TryGetValue(value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(asset.Value(), 0);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DataTest, IntArithmeticWrapsAndSkipsNeutralChanges) {
    struct Case {
        const char* what;
        int start;
        bool add;  // else multiply
        int operand;
        int expected;
        bool notifies;
    };
    // Signed overflow is undefined in C++, so plain int arithmetic cannot be relied on to wrap.
    // Doubling 0x40000000 gives the bit pattern 0x80000000, which as a 32-bit int is INT_MIN.
    const std::vector<Case> cases = {
        {"add", 5, true, 3, 8, true},
        {"add past the maximum wraps", INT_MAX, true, 1, INT_MIN, true},
        {"add below the minimum wraps", INT_MIN, true, -1, INT_MAX, true},
        {"add zero", 5, true, 0, 5, false},
        {"multiply", 6, false, -7, -42, true},
        {"multiply past the maximum wraps", 0x40000000, false, 2, INT_MIN, true},
        {"multiply by one", 6, false, 1, 6, false},
    };
    for (const Case& c : cases) {
        // Each round reuses the key. The reset also drops the previous round's listener, whose
        // Recorder no longer exists.
        ResetDataTablesForTests();
        auto asset = CreateAsset<IntScriptableData>("Arithmetic");
        asset->SetValue(c.start);
        // Subscribed after the start value is written, so only the arithmetic is counted.
        Recorder<int> listener;
        asset->OnValueChange() += listener.callback();
        c.add ? asset->Add(c.operand) : asset->Multiply(c.operand);
        EXPECT_EQ(asset->Value(), c.expected) << c.what;
        EXPECT_EQ(listener.seen.size(), c.notifies ? 1u : 0u) << c.what;
    }
}

TEST_F(DataTest, FloatArithmetic) {
    auto asset = CreateAsset<FloatScriptableData>("Multiplier");
    asset->SetValue(1.5f);
    asset->Add(0.25f);
    EXPECT_FLOAT_EQ(asset->Value(), 1.75f);
    asset->Multiply(2.0f);
    EXPECT_FLOAT_EQ(asset->Value(), 3.5f);
    // A whole-number factor works as well: 3.5 x 3 = 10.5.
    asset->Multiply(3);
    EXPECT_FLOAT_EQ(asset->Value(), 10.5f);
}

TEST_F(DataTest, NaNWrittenTwiceIsOneChange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto asset = CreateAsset<FloatScriptableData>("NotANumber");
    Recorder<float> listener;
    asset->OnValueChange() += listener.callback();
    asset->SetValue(nan);
    // NaN is unequal to itself under ==, so a plain comparison would notify on every such write.
    // The write rule treats NaN over NaN as no change.
    asset->SetValue(nan);
    EXPECT_EQ(listener.seen.size(), 1u);
    // Leaving NaN for an ordinary number is a change again.
    asset->SetValue(1.0f);
    EXPECT_EQ(listener.seen.size(), 2u);

    auto vector = CreateAsset<Vector3ScriptableData>("NaNVector");
    Recorder<Vector3> vectorListener;
    vector->OnValueChange() += vectorListener.callback();
    vector->SetValue({nan, 1, 2});
    // The same rule holds per component: x is NaN both times, while y and z are equal.
    vector->SetValue({nan, 1, 2});
    EXPECT_EQ(vectorListener.seen.size(), 1u);
}

TEST_F(DataTest, Vector3ArithmeticIsComponentWise) {
    auto asset = CreateAsset<Vector3ScriptableData>("Offset");
    asset->SetValue({1, 2, 3});
    asset->Add({1, 1, 1});
    EXPECT_EQ(asset->Value(), Vector3(2, 3, 4));
    // Each component has its own factor: 2 x 2, 3 x 0 and 4 x -1. It is neither a dot nor a cross
    // product.
    asset->Multiply({2, 0, -1});
    EXPECT_EQ(asset->Value(), Vector3(4, 0, -4));
}

TEST_F(DataTest, JoystickInitialValueIsTheWholeRecord) {
    const JoystickInput record{{0, 0}, {120, 80}, 60, 45, false};
    JoystickData asset("JoystickData");
    asset._initialisation = std::make_shared<DefaultJoystickInputInitialisation>(record);
    asset.OnEnable();
    EXPECT_EQ(asset.Value(), record);
}

TEST_F(DataTest, ValuesAreShownAsText) {
    auto count = CreateAsset<IntScriptableData>("Count");
    auto ratio = CreateAsset<FloatScriptableData>("Ratio");
    auto where = CreateAsset<Vector3ScriptableData>("Where");
    auto flag = CreateAsset<BoolScriptableData>("Flag");
    auto label = CreateAsset<StringScriptableData>("Label");
    // Nothing has been written yet, and a missing string shows as empty text.
    EXPECT_EQ(label->ToString(), "");
    flag->SetValue(true);
    label->SetValue("Menu");
    EXPECT_EQ(flag->ToString(), "True");
    EXPECT_EQ(label->ToString(), "Menu");
    count->SetValue(-12);
    ratio->SetValue(0.1f);
    where->SetValue({1, 2.5f, -3});
    EXPECT_EQ(count->ToString(), "-12");
    // 0.1f is really about 0.100000001, so the text has to be the short form and not the full
    // expansion.
    EXPECT_EQ(ratio->ToString(), "0.1");
    EXPECT_EQ(where->ToString(), "(1, 2.5, -3)");
    ratio->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ratio->ToString(), "NaN");
}

TEST_F(DataTest, ToggleAndAppendGoThroughTheWriteRule) {
    auto flag = CreateAsset<BoolScriptableData>("Flag");
    auto label = CreateAsset<StringScriptableData>("Label");
    Recorder<bool> flags;
    Recorder<std::string> labels;
    flag->OnValueChange() += flags.callback();
    label->OnValueChange() += labels.callback();
    // The flag has no value yet and reads as false, so the first toggle writes true.
    flag->Toggle();
    flag->Toggle();
    label->SetValue("On");
    // Appending nothing writes "On" over "On", which is no change and is not announced.
    label->Append("");
    label->Append("Menu");
    EXPECT_EQ(flags.seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(labels.seen, (std::vector<std::string>{"On", "OnMenu"}));
    EXPECT_EQ(label->Value(), "OnMenu");
}

TEST_F(DataTest, TheRelayOutlivesItsAsset) {
    std::vector<std::any> boxes;
    // Held by pointer so that the asset can be destroyed in the middle of the test.
    auto asset = std::make_unique<IntScriptableData>("Orphan");
    asset->OnEnable();
    // Subscribed through the asset, but the subscription has to survive it, so it cannot be stored
    // in the asset.
    asset->OnRawValueChange() += engine::Delegate<void(const std::any&)>(
        &boxes, [&boxes](const std::any& box) { boxes.push_back(box); });
    asset.reset();
    // A write under the key after the asset is gone still mirrors into the untyped table.
    DataAccessor<int>("Orphan").SetValue(5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(boxes[0]), 5);
}

TEST_F(DataTest, WithoutALoadedAssetNoRelayMirrorsTheValue) {
    std::vector<std::any> boxes;
    IntScriptableData notLoaded("Quiet");
    notLoaded.OnRawValueChange() += engine::Delegate<void(const std::any&)>(
        &boxes, [&boxes](const std::any& box) { boxes.push_back(box); });
    // The typed write succeeds without loading; only the copy into the untyped table is absent.
    notLoaded.SetValue(3);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(RawDataProvider::HasValue(notLoaded.Key()));
    // Loading starts the relay but does not send the 3 already stored: the only box to arrive
    // holds 4.
    notLoaded.OnEnable();
    notLoaded.SetValue(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(boxes[0]), 4);
}

// The key is the same, but each value type has its own table, so int 1 and float 1.0 exist side by
// side under one name.
TEST_F(DataTest, ValueTypesOfOneNameKeepSeparateTables) {
    auto asInt = CreateAsset<IntScriptableData>("Mixed");
    auto asFloat = CreateAsset<FloatScriptableData>("Mixed");
    std::vector<std::any> boxes;
    asInt->OnRawValueChange() += engine::Delegate<void(const std::any&)>(
        &boxes, [&boxes](const std::any& box) { boxes.push_back(box); });
    asInt->SetValue(1);
    // Numerically equal to the int before it, but the box holds another type. A raw listener on a
    // shared name must check the type of the box before casting.
    asFloat->SetValue(1.0f);
    EXPECT_EQ(asInt->Value(), 1);
    EXPECT_FLOAT_EQ(asFloat->Value(), 1.0f);
    // The untyped mirror is shared: a box of another type is a change.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(std::any_cast<float>(&boxes[1]), nullptr);
}

TEST_F(DataTest, ResetEmptiesEveryTable) {
    auto asset = CreateAsset<IntScriptableData>("Reset");
    Recorder<int> listener;
    asset->OnValueChange() += listener.callback();
    asset->SetValue(3);
    ResetDataTablesForTests();
    EXPECT_FALSE(DataProvider<int>::HasValue(asset->Key()));
    EXPECT_FALSE(RawDataProvider::HasValue(asset->Key()));
    // The asset can still be written after a reset, but its listeners are gone, so 4 goes unheard.
    // A test that resets midway has to subscribe again.
    asset->SetValue(4);
    EXPECT_EQ(listener.seen, std::vector<int>{3});
}

}  // namespace
