/*
 * Checks that weak references, including one converted from a derived type to its base, read as
 * empty once their object is destroyed.
 */
#include "engine/core/WeakRef.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {
struct Thing : Tracked {
    int value = 3;
};
struct Derived : Thing {};
}  // namespace

TEST(WeakRef, ReadsEmptyOnceTheObjectIsGone) {
    auto thing = std::make_unique<Derived>();
    WeakRef<Derived> ref(thing.get());
    WeakRef<Thing> base = ref;
    EXPECT_EQ(ref->value, 3);
    EXPECT_TRUE(base);
    thing.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_FALSE(WeakRef<Thing>());
}
