// A display-mode source with the modes a test gives (Xvfb offers a single mode): it records
// every mode change tried and can make chosen ones fail.
#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Plat_Window.h"

namespace korvanetest
{
struct TTry
{
    TPlatDisplayMode mode;
    unsigned mask;
};

class CFakeDisplay : public IPlatDisplayModes
{
public:
    std::vector<TPlatDisplayMode> modes;
    TPlatDisplayMode desktop{1280, 1024, 32, 60};
    // Modes (w, h, bpp, hz as tried, masked fields only) that fail, and the result they give.
    std::set<std::tuple<int, int, int, int, unsigned>> failing;
    EPlatModeChange failure = PLAT_MODE_CHANGE_BADMODE;
    bool failEverything = false;
    std::vector<TTry> tries;
    int restores = 0;

    std::string DeviceName() override { return "FAKE0"; }
    bool GetCurrent(TPlatDisplayMode& out) override
    {
        out = desktop;
        return true;
    }
    bool GetMode(int index, TPlatDisplayMode& out) override
    {
        if (index < 0 || index >= (int)modes.size())
            return false;
        out = modes[index];
        return true;
    }
    EPlatModeChange TryMode(const TPlatDisplayMode& m, unsigned mask) override
    {
        tries.push_back({m, mask});
        if (failEverything ||
            failing.count(std::make_tuple(m.width, m.height, m.bitsPerPixel, m.refreshHz, mask)))
            return failure;
        return PLAT_MODE_CHANGE_OK;
    }
    void RestoreDesktop() override { restores++; }
};

}  // namespace korvanetest
