// FLY_Intro.cpp - the site's introduction: when a site is loaded the main camera flies its
// camera path (unless SKIP_SCENARIO_INTRO is set) while the site's ambient sound plays; the
// sound fades out once the path has ended and the model's first engine runs.
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"

#include "core/ConfigSet.h"
#include "core/Log.h"
#include "core/WaypointPath.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_Camera.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_EngineCommon.h"
#include "scenario/SCN_Scenario.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const char kSrc[] = "FLY_Intro.cpp";
}

bool CProcFly::StartIntroPath()
{
    if (!g_pScenario || !g_pCameraMain || (g_pConfigPropertySet && g_pConfigPropertySet->m_bSkipScenarioIntro))
        return false;
    CWaypointPath& path = g_pScenario->GetConfig().m_Scenario.m_Path;
    if (path.GetCount() < 2)
        return false;
    g_pCameraMain->StartPath(&path);
    SyncCameraPathViewConfig();   // the path view at once, not from the next frame
    LogMsg(__LINE__, kSrc, LOGF_INFO, "LSCN", "Path3D start");
    return true;
}

void CProcFly::UpdateScenarioSound()
{
    if (!g_pSoundAdmin || !g_pCameraMain)
        return;
    const bool playing = g_pCameraMain->IsPathPlaying();
    if (m_nScenarioSound <= 0)
    {
        if (!playing || g_pCameraMain->pathTime <= 0.01f || !g_pScenario || g_bLessonRunning ||
            !(g_pConfigPropertySet && g_pConfigPropertySet->m_bSoundMusicEnable))
            return;
        const CPropertySet_Scenario& config = g_pScenario->GetConfig().m_Scenario;
        if (config.m_IntroSound.IsEmpty())
            return;
        int index = 0;
        g_pSoundAdmin->Create(index, config.m_IntroSound.Get());
        if (index <= 0)
        {
            // Asked once per site: a missing file is not looked for every frame.
            m_nScenarioSound = -1;
            return;
        }
        m_nScenarioSound = index;
        g_pSoundAdmin->SetVolume(index, config.m_IntroSoundVolume);
        g_pSoundAdmin->Play(index, false);
        return;
    }
    if (playing)
        return;
    const bool engineRuns = g_pEngineDynamic && g_pEngineDynamic->m_nPowerPlants > 0 &&
                            g_pEngineDynamic->m_apPowerPlants[0]->GetStatus() == ENG_READY_STARTED;
    if (!g_pEngineDynamic || engineRuns)
        g_pSoundAdmin->FadeOutAndRelease(m_nScenarioSound, 5.0f);
}

void CProcFly::ReleaseScenarioSound(float fadeSeconds)
{
    if (m_nScenarioSound > 0 && g_pSoundAdmin)
    {
        if (fadeSeconds > 0.0f)
            g_pSoundAdmin->FadeOutAndRelease(m_nScenarioSound, fadeSeconds);
        else
            g_pSoundAdmin->Release(m_nScenarioSound);
    }
    m_nScenarioSound = 0;
}
