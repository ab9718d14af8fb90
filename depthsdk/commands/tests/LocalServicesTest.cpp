// The local services hub and the re-entrant critical section.
#include <gtest/gtest.h>

#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "ulvo_commands_testing/TestEventManager.h"
#include "TestServices.h"
#include "mv/MCCriticalSection.h"

namespace {

using namespace MV;

TEST(LocalUlvoServices, ReportsReachTheEngineAndTheFatalOneIsKept) {
    test::InProcessCommandManager commands;
    test::TestEventManager events;
    test::TestServices services(&commands, &events);
    EXPECT_FALSE(services.hasFatalErrors());
    EXPECT_TRUE(services.getFatalError().succeeded());

    services.reportError(Return<void>("minor", 256, 0), false);
    services.reportError(Return<void>("in context", 256, 0), false, "camera start");
    services.reportError(Return<void>("null context", 256, 0), false, static_cast<const char*>(nullptr));
    EXPECT_EQ(services.contexts, (std::vector<std::string>{"", "camera start", ""}));
    EXPECT_FALSE(services.hasFatalErrors());

    services.reportError(Return<void>("device lost", 1290, 3), true);
    EXPECT_TRUE(services.hasFatalErrors());
    const Return<void> fatal = services.getFatalError();
    ASSERT_TRUE(fatal.failed());
    EXPECT_EQ(fatal.getErrorCode(), 1290u);
    EXPECT_STREQ(fatal.getDescription().ptr(), "device lost");

    EXPECT_EQ(&services.getCommandManager(), &commands);
    EXPECT_EQ(&services.getEventManager(), &events);
    EXPECT_EQ(services.getSystemConfigurator().marker, 1);
    EXPECT_EQ(services.getCameraConfigurator().marker, 2);
    UlvoServices& base = services;
    EXPECT_EQ(&base.getEventManager(), &events);
}

// An engine without configurators, as the stand-in engine is.
class ServicesWithoutConfigurators : public LocalUlvoServices {
public:
    ServicesWithoutConfigurators() : LocalUlvoServices(nullptr, nullptr, nullptr, nullptr) {}
    using LocalUlvoServices::reportError;
    void reportError(const Return<void>&, bool, const String&) override {}
};

TEST(LocalUlvoServices, MissingConfiguratorsAreAnErrorNotANullReference) {
    ServicesWithoutConfigurators services;
    EXPECT_THROW(services.getSystemConfigurator(), std::logic_error);
    EXPECT_THROW(services.getCameraConfigurator(), std::logic_error);
}

TEST(MCCriticalSection, OwnerMayEnterAgainAndGuardLeavesOnEveryPath) {
    MCCriticalSection section;
    section.enter();
    section.enter();  // re-entrant
    section.leave();
    section.leave();
    try {
        section.enter();
        MCScopedLock lock(&section);
        throw std::runtime_error("leave anyway");
    } catch (const std::runtime_error&) {
    }
    // Left by the guard: another thread can enter now.
    bool entered = false;
    std::thread other([&] {
        section.enter();
        entered = true;
        section.leave();
    });
    other.join();
    EXPECT_TRUE(entered);
}

}  // namespace
