// The real program under the test runner's X server, driven as a person would: a click and
// keys reach its key chain; Escape opens and closes the top menu and leaves the program
// running, the exit key (Alt+F4) ends it.
#include "E2eProgram.h"

#include <chrono>
#include <thread>

namespace
{

TEST(InputE2e, AClickAndKeysReachTheProgramAndTheExitKeyEndsIt)
{
    CE2eHome home;
    // The "DEBUG" marker makes the key chain log every press and release it delivers.
    PLAT_MakeDir((home.Root() + "/data/Korvane_RC").c_str());
    PLAT_MakeDir((home.Output() + "/log").c_str());
    { std::ofstream marker(home.Output() + "/log/DEBUG"); }
    CE2eProgram run(home, {}, {{"KORVANE_DIALOGS", "interactive"}});
    ASSERT_TRUE(run.WaitForWindow());

    // Moving onto the window gives it the focus; a click in the same instant would count as
    // the focusing click, which the window layer ignores: Click rests the pointer first.
    ASSERT_TRUE(run.Click(300, 200));
    ASSERT_TRUE(run.SendKey("Escape"));
    EXPECT_EQ(run.WaitExit(2), -1) << "Escape belongs to the top menu: the program flies on";

    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();

    const auto delivered = LogMessages(home.LogText(), "src\\Halvex", "INPUT");
    auto seen = [&](const char* key, const char* edge) {
        for (const std::string& line : delivered)
            if (line.rfind(key, 0) == 0 && line.find(edge) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(seen("Mouse Left Button ", "GOING-DOWN"));
    EXPECT_TRUE(seen("Mouse Left Button ", "GOING-UP"));
    EXPECT_TRUE(seen("Escape ", "GOING-DOWN"));
}
}  // namespace
