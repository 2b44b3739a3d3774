// The start of the window: the session bus is left to the session when it has one, and no
// bus is launched for the program when it has none; the driver the warm-up loads is loaded
// once its end has been waited for.
#include "PlatTestUtil.h"
#include "../common/TestSupport.h"

#include "platform/Plat_Window.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(PlatWindowStart, TheSessionBusIsUsedWhereThereIsOneAndNeverLaunched)
{
    CTempDir withBus, withoutBus;
    // A listening socket where the session's bus lives.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const std::string bus = withBus / "bus";
    ASSERT_LT(bus.size(), sizeof(addr.sun_path));
    memcpy(addr.sun_path, bus.c_str(), bus.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    withoutBus.Write("bus", "x");

    struct
    {
        const char* address;
        std::string runtime;
        const char* expected;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", "", ""},   // named by the session: kept
        {nullptr, withBus.Path(), ""},               // at the usual place: found by the library
        {"", withBus.Path(), ""},
        {nullptr, withoutBus.Path(), "disabled:"},   // a file, not a bus
        {nullptr, "", "disabled:"},
        {nullptr, "/nonexistent-runtime", "disabled:"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.runtime);
        EXPECT_EQ(PLAT_SessionBusAddressForStart(c.address, c.runtime.empty() ? nullptr : c.runtime.c_str()),
                  c.expected);
    }
    close(fd);
}

// A start that ends at once must not leave the driver's load running under the exit-time
// destructors (a double free inside the driver's libraries): once PLAT_WindowWarmUpEnd returns,
// the load has happened.
TEST(PlatWindowStart, TheWarmUpsDriverLoadIsOverWhenItsEndReturns)
{
    const auto driverMapped = [] { return testsupport::MappedInThisProcess("/dri/swrast_dri.so"); };
    if (driverMapped())
        GTEST_SKIP() << "the driver was loaded before the test";
    if (!PLAT_Exists("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so") || PLAT_Exists("/proc/driver/nvidia/version"))
        GTEST_SKIP() << "no Mesa software driver where this test looks for it";
    PLAT_WindowWarmUp();
    PLAT_WindowWarmUpEnd();
    EXPECT_TRUE(driverMapped());
    PLAT_WindowWarmUpEnd();   // a second end waits for nothing
}
