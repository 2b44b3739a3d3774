// airfoil_fuzz.cpp - libFuzzer target for airfoil files (.AFL): arbitrary bytes read as an
// airfoil file from a folder of this process's own, and when the file is taken, its built
// tables asked for coefficients over the whole circle of angles and a wide span of Reynolds
// numbers, plain and disturbed. Neither the reader nor the table builder may crash, read
// outside a table, or reach undefined behaviour, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dynamics/Airfoil.h"
#include "platform/Plat_FS.h"

#include "FuzzFolder.h"

namespace
{
const std::string& WorkFolder() { return FuzzWorkFolder("korvane_airfoil_fuzz_"); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WorkFolder() + "/Fuzz.AFL";
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    else
        return 0;
    CAirfoil* pAirfoil = CAirfoil::Create("Fuzz.AFL", WorkFolder().c_str());
    if (!pAirfoil)
        return 0;
    static const float s_Reynolds[] = {0.0f, 1.0e3f, 5.0e4f, 2.0e5f, 1.0e6f, 1.0e8f};
    for (float re : s_Reynolds)
        for (int a = -200; a <= 200; a += 7)
            for (int relative = 0; relative < 2; ++relative)
            {
                float cl = 0.0f, cd = 0.0f, cp = 0.0f, cm = 0.0f;
                pAirfoil->GetCoefficients(a * 0.0174533f, relative != 0, re, (a % 3) * 0.5f, &cl, &cd, &cp, &cm);
            }
    delete pAirfoil;
    return 0;
}
