/*
 * Checks a holder that creates its object on first request, both when a second thread asks during
 * the creation and when the factory throws.
 */
#include "framework/core/CObject.h"
#include "framework/core/TSingletonHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace tovu {
namespace {

class CSlowObject : public CObject
{
public:
    // The delay keeps the creation unfinished long enough for the second caller to arrive.
    CSlowObject() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
    bool ready = true;
};

TEST(SingletonTest, CallerArrivingDuringCreationGetsThePublishedObject)
{
    static TSingletonHolder<CSlowObject> holder;
    std::atomic<bool> creating{false};
    CSlowObject* first = nullptr;
    std::thread creator([&] {
        first = holder.get([&] {
            creating = true;
            return adopt(new CSlowObject());
        });
    });
    // The flag is set inside the factory, so the second request starts only after the creation has
    // begun.
    while (!creating)
        std::this_thread::yield();
    CSlowObject* second = holder.get([] { return adopt(new CSlowObject()); });
    // `first` is a plain pointer written by the other thread, so it may be read only after the
    // join.
    creator.join();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->ready);
    EXPECT_TRUE(holder.isReady());
}

TEST(SingletonTest, FailedCreationCanBeRetried)
{
    static TSingletonHolder<CObject> holder;
    struct CPlain : CObject
    {};
    int attempts = 0;
    auto factory = [&]() -> P<CObject> {
        // Only the first call throws. The counter stays at 2 at the end because a finished object
        // is returned without calling the factory.
        if (++attempts == 1)
            throw std::runtime_error("first creation fails");
        return adopt<CObject>(new CPlain());
    };
    EXPECT_THROW(holder.get(factory), std::runtime_error);
    EXPECT_FALSE(holder.isReady());

    // A waiter must not hang on a failed creation: a second thread now creates it.
    CObject* created = nullptr;
    std::thread retry([&] { created = holder.get(factory); });
    retry.join();
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(holder.get(factory), created);
    EXPECT_EQ(attempts, 2);
}

} // namespace
} // namespace tovu
