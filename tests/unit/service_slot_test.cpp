// The slot that holds one service of the platform: the backend the session chose is made at
// the first use only and once, nothing is made before a choice, and a test's replacement
// stands in for the backend until it is taken out again.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Error.h"
#include "platform/base/ServiceSlot.h"

namespace tessavo::platform {
namespace {

class Service {
public:
    virtual ~Service() = default;
    virtual int serial() const = 0;
};

class Made final : public Service {
public:
    explicit Made(int serial) : serial_(serial) {}
    int serial() const override { return serial_; }

private:
    int serial_;
};

int madeSoFar = 0;

std::unique_ptr<Service> makeNext() { return std::make_unique<Made>(++madeSoFar); }

TEST(ServiceSlot, TheChosenBackendIsMadeOnceAtTheFirstUseAndComesBackAfterAReplacement) {
    madeSoFar = 0;
    ServiceSlot<Service> slot;
    EXPECT_THROW(slot.get(), Error) << "a slot the session has not filled has no backend";

    slot.choose(&makeNext);
    EXPECT_EQ(madeSoFar, 0) << "choosing makes nothing yet";
    EXPECT_EQ(slot.get().serial(), 1);
    EXPECT_EQ(slot.get().serial(), 1) << "made again at a later use";

    const std::unique_ptr<Service> chosen = slot.install(std::make_unique<Made>(42));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->serial(), 1) << "the replacement hands back the backend it replaced";
    EXPECT_EQ(slot.get().serial(), 42);

    EXPECT_EQ(slot.install(nullptr)->serial(), 42);
    EXPECT_EQ(slot.get().serial(), 2) << "without the replacement the chosen way makes the backend anew";
}

TEST(ServiceSlot, ASlotWithADefaultOfItsOwnNeedsNoChoice) {
    madeSoFar = 0;
    ServiceSlot<Service> slot(&makeNext);
    EXPECT_EQ(madeSoFar, 0);
    EXPECT_EQ(slot.get().serial(), 1);
}

}  // namespace
}  // namespace tessavo::platform
