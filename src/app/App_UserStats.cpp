// App_UserStats.cpp - the pilot records' view of the frame.
#include "app/App_UserStats.h"

#include "app/P_ProcessesAdmin.h"
#include "asteroids/AST_Game.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/MathUtil.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_ViewConfig.h"
#include "fly/P_ProcFly.h"
#include "lessons/LES_Lesson.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "plugin/PluginLoaderDLL.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// The recorder's replay modes (playing and paused).
enum { RECORDER_REPLAY = 3, RECORDER_REPLAY_PAUSED = 4 };

// The shipped sites by name; a site of the user's own counts as 0 (all its flying is one site).
int ScenarioSerial(const char* name)
{
    static const char* const kSites[] = {"Island", "Fields", "Desert"};
    for (int i = 0; i < 3; ++i)
        if (name && StrEqualsNoCase(name, kSites[i]))
            return i + 1;
    return 0;
}

bool HasUser() { return g_pUserAdmin && g_pUserAdmin->HasUser(); }
}  // namespace

void ReadUserFrameState(TUserFrameState& s)
{
    s = TUserFrameState();
    CEngineDynamic* model = g_pEngineDynamic;
    s.currentProcess = g_pProcessesAdmin ? g_pProcessesAdmin->GetCurrentIndex() : PROC_NONE;
    s.dt = FlightTimeStep(g_RawFrameTime, g_TimeScale, g_bSimulationPaused);
    if (!model || !g_pProcFly)
        return;
    CProcFly& fly = *g_pProcFly;
    s.modelLoaded = true;
    s.modelSerial = model->m_pModelInfoSet ? model->m_pModelInfoSet->GetInt(CPropertySet_ModelInfo::ROW_SERIAL_NUMBER) : -1;
    s.scenarioSerial = g_pScenario ? ScenarioSerial(g_pScenario->GetName()) : 0;
    s.flyScreenCurrent = s.currentProcess == PROC_FLY;
    s.replaying = fly.GetRecorderMode() == RECORDER_REPLAY || fly.GetRecorderMode() == RECORDER_REPLAY_PAUSED;
    s.frozen = fly.IsFrozen();
    s.viewConfig = fly.GetViewConfig().GetViewConfig();
    s.closeUpVisible = fly.GetViewConfig().IsShown(FV_CLOSEUP);
    s.mainCameraMode = g_pCameraMain ? g_pCameraMain->GetMode() : 0;
    s.closeUpCameraMode = g_pCameraCloseUp ? g_pCameraCloseUp->GetMode() : 0;
    s.armedRunning = model->m_pModelInfo && model->m_pModelInfo->GetArmStateCommon() == ARMST_COMMON_ARMED_RUNNING;
    s.hasPowerPlant = model->m_pEngine || model->m_pMotor || model->m_pJetEngine;
    s.speed2 = model->m_pRigidBody ? Vec3LengthSquared(model->m_pRigidBody->m_Velocity) : 0.0f;
    s.stickIdle_s = model->m_pRadio ? (float)model->m_pRadio->GetStickIdleTime() : 1e9f;
    // A lesson counts from its start on the fly screen to its end; its flying counts as flight
    // time while its timer runs and the pilot has not paused it.
    const CLesson* lesson = fly.GetLesson();
    s.lessonStarted = lesson && lesson->IsStarted();
    s.lessonRunning = s.lessonStarted && !lesson->m_swLesson.IsStopped() && !fly.IsLessonPaused();
    s.gameExcluded = g_pAsteroids && g_pAsteroids->IsGameOverShown();
    s.gameModeActive = g_pGameMode && g_pGameMode->m_bActive;
    s.instrumentPanelMode = fly.m_nInstrumentPanelMode;
    s.osdMode = fly.GetOsdMode();
    s.pluginOsdRecent = g_pPluginLoaderDLL && g_pPluginLoaderDLL->GetOsdShownFrames() > 0;
    s.flightModeGroup = model->GetFlightModeId();
}

void InstallUserStatsReaders(bool install)
{
    SetUserFrameStateReader(install ? &ReadUserFrameState : nullptr);
    // Without the name screen a missing pilot could never be mended: no check then.
    const bool nameScreen = g_pProcessesAdmin && g_pProcessesAdmin->GetProcess(PROC_ENTER_USER);
    CProcessesAdmin::SetHasUserCheck(install && nameScreen ? &HasUser : nullptr);
}
