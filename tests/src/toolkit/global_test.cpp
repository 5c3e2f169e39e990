/*
 * Checks how long the shared registry behind Global::Instance lives: one object is handed out
 * until Instance(true) drops it, and the next plain call builds an empty one. The fixture drops it
 * before and after each test, so state left in this process-wide object cannot carry over between
 * tests. Weak pointers and use counts then show which members the registry owns.
 */
#include <gtest/gtest.h>

#include "toolkit/global.h"

namespace {

// The registry holds the data pool and the main frame as plain objects; these stand in for them.
class Pool : public ns::Object {};
class Frame : public ns::Object {};

struct RegistryTest : ::testing::Test {
    void SetUp() override { Global::Instance(true); }
    void TearDown() override { Global::Instance(true); }
};

}  // namespace

TEST_F(RegistryTest, SameRegistryUntilDroppedThenAFreshEmptyOne) {
    EXPECT_EQ(Global::Instance(true), nullptr);  // nothing to drop: still fine
    auto first = Global::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(Global::Instance(false), first);

    first->IO_AppDPool = std::make_shared<Pool>();
    first->IO_RootCtrl = std::make_shared<Frame>();
    EXPECT_EQ(Global::Instance(true), nullptr);

    auto second = Global::Instance();
    // first still holds the old object, so its address cannot be reused and the inequality proves
    // a new registry.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->IO_AppDPool);
    EXPECT_FALSE(second->IO_RootCtrl);
    EXPECT_TRUE(second->IO_RootDelegate.expired());
    EXPECT_TRUE(second->IO_RootView.expired());
}

TEST_F(RegistryTest, DroppingReleasesControllerAndDataButNotDelegateOrView) {
    auto delegate = std::make_shared<ns::Object>();
    auto window = std::make_shared<ns::Object>();
    auto controller = std::make_shared<Frame>();
    auto pool = std::make_shared<Pool>();
    ns::Weak<Frame> controllerWatch = controller;
    ns::Weak<Pool> poolWatch = pool;

    auto registry = Global::Instance();
    registry->InitDataPool(delegate, window, std::move(controller));
    registry->IO_AppDPool = std::move(pool);
    EXPECT_EQ(registry->IO_RootDelegate.lock(), delegate);
    EXPECT_EQ(registry->IO_RootView.lock(), window);
    EXPECT_FALSE(controllerWatch.expired());
    // This local reference must go before the drop, or it would keep the registry and its members
    // alive and the watches would not expire.
    registry.reset();

    Global::Instance(true);
    EXPECT_TRUE(controllerWatch.expired());
    EXPECT_TRUE(poolWatch.expired());
    EXPECT_EQ(delegate.use_count(), 1);
    EXPECT_EQ(window.use_count(), 1);

    // The registry does not keep the delegate or the window alive.
    registry = Global::Instance();
    registry->InitDataPool(delegate, window, nullptr);
    window.reset();
    EXPECT_TRUE(registry->IO_RootView.expired());
}
