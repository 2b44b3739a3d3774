// scenario_fuzz.cpp - libFuzzer target for site files ("SCN_<name>.txt") as the site editor
// keeps them: arbitrary bytes read as a site file (the SCENARIO block with its camera path, the
// placed features), saved, read again and saved again. Neither read may crash or read outside
// the text, and the second save must write what the first wrote: a site saved twice changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Str.h"
#include "platform/Plat_FS.h"
#include "scenario/SCN_Config.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = FuzzWorkFolder("korvane_scenario_fuzz_");
    if (!PLAT_SaveFileSafely((folder + "/SCN_Fuzz.txt").c_str(), data, size))
        return 0;
    CScenarioConfig first;
    if (!first.Load(folder.c_str(), "SCN_Fuzz.txt"))
        return 0;
    CStr firstText;
    first.BuildText(&firstText);
    if (!first.SaveTo(folder.c_str(), "SCN_Saved.txt"))
        std::abort();
    CScenarioConfig second;
    if (!second.Load(folder.c_str(), "SCN_Saved.txt"))
        std::abort();
    CStr secondText;
    second.BuildText(&secondText);
    if (!(firstText == secondText))
    {
        second.SaveTo(folder.c_str(), "SCN_Saved_again.txt");
        std::fprintf(stderr, "scenario_fuzz: the site changed on its second save (%s: SCN_Saved.txt, SCN_Saved_again.txt)\n",
                     folder.c_str());
        std::abort();
    }
    return 0;
}
