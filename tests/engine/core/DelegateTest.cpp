/*
 * Pins down how Delegate binds, calls and compares callbacks. It can hold a free function, a
 * member function with its object, or a callable paired with an identity pointer. Calls go to
 * whichever was bound, and an empty delegate can be called without effect. Equality looks at the
 * function and the object, but for callables at the identity alone.
 */
#include "engine/core/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Delegate;
using engine::MakeDelegate;

namespace {

// A plain function has no object to report through, so it counts here; the test that reads the
// count resets it first.
int freeCalls = 0;
void CountFree(int v) {
    freeCalls += v;
}
void OtherFree(int) {}

struct Counter {
    int total = 0;
    void Add(int v) { total += v; }
    // Has the same signature as Add, so delegates to the two differ only in the member they name.
    void Twice(int v) { total += 2 * v; }
    int Peek(int v) const { return total + v; }
    virtual ~Counter() = default;
    // The factors 100 here and 1000 in the override show from the total which body ran.
    virtual void Virtual(int v) { total += 100 * v; }
};

struct Derived : Counter {
    void Virtual(int v) override { total += 1000 * v; }
};

// A second base placed after Counter, so its address differs from the object's.
struct Tagged {
    int tag = 0;
    void SetTag(int v) { tag = v; }
};
struct Both : Counter, Tagged {};

}  // namespace

TEST(Delegate, CallsEachFormWithItsArguments) {
    Counter counter;
    freeCalls = 0;
    int seen = 0;
    Delegate<void(int)> function(&CountFree);
    Delegate<void(int)> member(&counter, &Counter::Add);
    // The address of seen serves only as the callable's identity; the lambda reaches the variable
    // through its own capture.
    Delegate<void(int)> callable(&seen, [&seen](int v) { seen = v; });
    function(3);
    member(4);
    callable(5);
    EXPECT_EQ(freeCalls, 3);
    EXPECT_EQ(counter.total, 4);
    EXPECT_EQ(seen, 5);

    Delegate<int(int)> constMember(&counter, &Counter::Peek);
    // The earlier member(4) left the total at 4, so Peek(10) returns 14.
    EXPECT_EQ(constMember(10), 14);
}

TEST(Delegate, VirtualMembersDispatchOnTheObject) {
    Derived derived;
    // Both the object pointer and the member pointer name the base class, yet a call through a
    // pointer to a virtual member still picks the override, giving 1000 rather than 100.
    Delegate<void(int)> viaBase(static_cast<Counter*>(&derived), &Counter::Virtual);
    viaBase(1);
    EXPECT_EQ(derived.total, 1000);
}

TEST(Delegate, EmptyDoesNothingAndReturnsZero) {
    Delegate<void(int)> none;
    Delegate<int()> noneWithResult;
    EXPECT_FALSE(none);
    none(1);
    EXPECT_EQ(noneWithResult(), 0);
    // A null function or a null object leaves the delegate empty, just like the default
    // constructor, and empty delegates compare equal.
    Delegate<void(int)> nullFunction(static_cast<void (*)(int)>(nullptr));
    Counter* nobody = nullptr;
    Delegate<void(int)> nullObject(nobody, &Counter::Add);
    EXPECT_FALSE(nullFunction);
    EXPECT_FALSE(nullObject);
    EXPECT_EQ(none, nullFunction);
}

// Equality is what listener sets rely on to hold a callback once and to remove it later.
TEST(Delegate, EqualityFollowsFunctionAndObject) {
    Counter a, b;
    int identityA = 0, identityB = 0;
    struct Case {
        const char* what;
        Delegate<void(int)> left, right;
        bool equal;
    };
    // The two lambdas with one identity have different bodies and types, and still count as equal.
    // A callable whose identity is &a stays unequal to a member bound to &a, so sharing an address
    // is not enough across kinds.
    const std::vector<Case> cases = {
        {"same member on same object", {&a, &Counter::Add}, {&a, &Counter::Add}, true},
        {"same member on another object", {&a, &Counter::Add}, {&b, &Counter::Add}, false},
        {"other member on same object", {&a, &Counter::Add}, {&a, &Counter::Twice}, false},
        {"same virtual member", {&a, &Counter::Virtual}, {&a, &Counter::Virtual}, true},
        {"same function", {&CountFree}, {&CountFree}, true},
        {"other function", {&CountFree}, {&OtherFree}, false},
        {"callables with one identity",
         {&identityA, [](int) {}},
         {&identityA, [&a](int v) { a.Add(v); }},
         true},
        {"callables with two identities", {&identityA, [](int) {}}, {&identityB, [](int) {}}, false},
        {"callable whose identity is a member's object", {&a, [](int) {}}, {&a, &Counter::Add}, false},
        {"function and empty", {&CountFree}, {}, false},
    };
    // Comparing both ways round checks that equality is symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.what;
        EXPECT_EQ(c.right == c.left, c.equal) << c.what;
    }
}

TEST(Delegate, ObjectIsNormalisedToTheMembersClass) {
    Both both;
    Tagged* asTagged = &both;
    // If the two addresses were the same, the test would pass without any pointer adjustment
    // taking place.
    ASSERT_NE(static_cast<void*>(asTagged), static_cast<void*>(&both));
    Delegate<void(int)> fromDerived(&both, &Tagged::SetTag);
    Delegate<void(int)> fromBase(asTagged, &Tagged::SetTag);
    EXPECT_EQ(fromDerived, fromBase);
    fromDerived(7);
    EXPECT_EQ(both.tag, 7);
    EXPECT_EQ(fromDerived.target(), static_cast<const void*>(asTagged));
}

TEST(Delegate, CopiesAreEqualAndShareTheirCallable) {
    int calls = 0;
    // The lambda keeps its own count, so the result shows whether it is shared: two calls on one
    // callable reach 2, while separate copies would each stop at 1.
    Delegate<void()> original(&calls, [count = 0, &calls]() mutable { calls = ++count; });
    Delegate<void()> copy = original;
    EXPECT_EQ(copy, original);
    original();
    copy();
    EXPECT_EQ(calls, 2);
}

TEST(Delegate, MakeDelegateDeducesTheSignature) {
    Counter counter;
    auto add = MakeDelegate(&counter, &Counter::Add);
    static_assert(std::is_same_v<decltype(add), Delegate<void(int)>>);
    auto peek = MakeDelegate(&counter, &Counter::Peek);
    // The const of Peek is not part of the deduced signature.
    static_assert(std::is_same_v<decltype(peek), Delegate<int(int)>>);
    add(2);
    EXPECT_EQ(peek(1), 3);
    EXPECT_EQ(add, Delegate<void(int)>(&counter, &Counter::Add));
}

TEST(Delegate, PassesReferencesThrough) {
    std::string text = "a";
    Delegate<void(std::string&)> append(&text, [](std::string& s) { s += "b"; });
    append(text);
    EXPECT_EQ(text, "ab");
}
