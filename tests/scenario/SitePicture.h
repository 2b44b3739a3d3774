// The fixture of the picture tests: the program window at 1280 x 720 under Xvfb, a site loaded
// with its windsock and a steady wind, and one frame drawn from an eye towards a point, written
// to a PNG in the working folder for a person to look at. Skipped without a display.
#pragma once

#include <osg/GLObjects>

#include "../common/Missing.h"
#include "IslandView.h"
#include "ScenarioFixture.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"

namespace scntest
{
inline bool HaveDisplay()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

class CSitePicture : public CScenarioFixture
{
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        CScenarioFixture::SetUp();
        ASSERT_TRUE(WIN_CreateWindow());
        WIN_SetWindowSize_Client(1280, 720, true);
    }
    void TearDown() override
    {
        if (!HaveDisplay())
            return;
        m_Wind.UnloadWindsock();
        CScenarioFixture::TearDown();
        WIN_DestroyWindow();
        osg::discardAllGLObjects(0);
    }

    // The site from its first start row, the windsock filled by a moderate wind.
    void LoadSite(const char* name)
    {
        ASSERT_TRUE(LoadScenario(name));
        m_Wind.LoadWindsock();
        m_pScenario->SelectModelPredefPos(0);
        m_Wind.SetPreset(3);
        for (int i = 0; i < 200; i++)
            m_Wind.UpdateWindsock(1.0f / 60.0f);
    }

    // One frame from `eye` towards `at`, written to `file`.
    osg::ref_ptr<osg::Image> Picture(const char* file, const TVec3& eye, const TVec3& at)
    {
        CIslandView view(1280, 720);
        view.Look(eye, at);
        view.Frame();
        return view.Grab(file, GR_GetScreenHeight());
    }
    // From the pilot's eye towards `look` (metres ahead of it).
    osg::ref_ptr<osg::Image> PilotPicture(const char* file, const TVec3& look)
    {
        const TVec3 eye = m_pScenario->GetPilotPosition();
        return Picture(file, eye, eye + look);
    }
};
}
