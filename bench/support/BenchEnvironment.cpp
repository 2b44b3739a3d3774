// Linked into every benchmark program. Benchmarks run without the program's log file, and a
// log line with no log open becomes a message box: one that waits for a click would stall the
// run. They answer at once instead, unless the caller chose otherwise.
#include "platform/Plat_Env.h"

#include <string>

namespace
{
struct CBenchEnvironment
{
    CBenchEnvironment()
    {
        std::string value;
        if (!PLAT_GetEnv("KORVANE_DIALOGS", value))
            PLAT_SetEnv("KORVANE_DIALOGS", "none");
    }
} s_BenchEnvironment;
}  // namespace
