// The fly screen's test set-up: the data slots on the shipped Data folder, a temporary output
// folder, a replaceable clock, the settings, the keyboard axes and the feature classes; a fly
// process made and entered as the program does (the Island with the trainer), without a window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Random.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "dynamics/TerrainRoughness.h"
#include "fly/FLY_RecordFile.h"
#include "fly/P_ProcFly.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Registry.h"
#include "platform/Plat_Time.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "ui/U_Button.h"
#include "../common/TestSupport.h"

namespace flytest
{
namespace fs = std::filesystem;

// A click on a button as the keyboard gives it: Enter down and up.
inline void PressButton(CCI_Button& b)
{
    TKeyEvent ev;
    ev.Init(DIK_RETURN, KEYF_PRESS, 0.0f);
    b.HandleKeyEvent(ev);
    ev.Init(DIK_RETURN, KEYF_GOING_UP, 0.0f);
    b.HandleKeyEvent(ev);
}

class CFlyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = testsupport::NewTestTempDir("korvane_fly_");
        m_Out = m_Dir.string();
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_CONFIG, DIR_MODEL, DIR_AIRFOIL, DIR_SOUND})
            g_DirTable[slot] = KORVANE_DATA_DIR;
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        // A registry of the test's own: what one test keeps there (the chosen instrument panel,
        // say) is not read by another running beside it.
        PLAT_RegSetFilePath((m_Out + "/registry.txt").c_str());
        PLAT_SetTimeSource(&m_Time);
        g_pConfigPropertySet = &m_Config;
        // The tests start on the runway in the pilot's view; the site's intro has its own.
        m_Config.m_bSkipScenarioIntro = true;
        g_pKeyboardAxes = &m_Axes;
        g_pFeatureClassList = &m_Classes;
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
        g_TimeScale = 1.0f;
        // The site's turbulence is drawn from the program's generator as the site loads: every
        // test starts it where a program starts it, whichever flights ran before in this process.
        RandomSeed(1);
        SetInputMousePosReader(&ReadMouse);
        GetKeyEventQueue().Clear();
        g_pRecordingList = &m_Recordings;
        // Every scene gets its terrain roughness, as in the program, which installs the hooks as
        // it starts: else the first site loaded in a test process would lie smooth (the hooks
        // came with the first model, after its scene) and the later ones rough.
        InstallTerrainRoughnessHooks();
    }
    void TearDown() override
    {
        delete m_pFly;
        m_pFly = nullptr;
        g_pRecordingList = nullptr;
        GetKeyEventQueue().Clear();
        SetInputMousePosReader(nullptr);
        g_pFeatureClassList = nullptr;
        g_pAirfoilBank = m_pOldBank;
        g_pKeyboardAxes = nullptr;
        g_pConfigPropertySet = nullptr;
        g_TimeScale = 1.0f;
        UpdateTimeScaleLabel();
        PLAT_SetTimeSource(nullptr);
        PLAT_RegSetFilePath(nullptr);
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    // The fly process made, initialised and entered: the selected site and model are loaded.
    CProcFly& Enter(const char* model = "Trainer40")
    {
        m_Config.m_SelectedModel = model;
        m_pFly = new CProcFly;
        m_pFly->Init();
        m_pFly->OnEnterProcess(PROC_NONE);
        return *m_pFly;
    }

    // One frame of dt seconds: the clock advances, the frame clock's globals follow (paused
    // steps are 0, as the frame clock makes them), queued commands go through the key chain,
    // then the fly process runs.
    void Frame(float dt = 1.0f / 60.0f)
    {
        m_Time.Advance(dt);
        g_FrameCounter += 1;
        g_AppTime += dt;
        g_RawFrameTime = g_ScaledFrameTime = g_RealFrameTime = dt;
        g_MeanScaledFrameTime = g_MeanRealFrameTime = dt;
        g_SimStep = g_bSimulationPaused ? 0.0f : dt;
        DeliverQueued();
        m_pFly->Run();
    }
    void Frames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    void DeliverQueued()
    {
        TKeyEvent ev;
        while (GetKeyEventQueue().Pop(&ev))
            m_pFly->DeliverKeyEvent(ev);
    }

    // A command as a key press reaching the fly screen's key chain.
    int Command(int command)
    {
        TKeyEvent ev;
        ev.Init(KEY_NO_KEY, KEYF_PRESS, 0.0f);
        ev.SetCommand(command, UCG_NONE);
        return m_pFly->DeliverKeyEvent(ev);
    }

    CRigidBody& Body() { return *g_pEngineDynamic->GetRigidBody(); }

    static void ReadMouse(int& x, int& y)
    {
        x = s_MouseX;
        y = s_MouseY;
    }
    static inline int s_MouseX = 0, s_MouseY = 0;

    fs::path m_Dir;
    std::string m_Out;
    const char* m_Saved[DIR_COUNT] = {};
    CPlatFakeTime m_Time;
    CPropertySet_Config m_Config;
    CKeyboardAxes m_Axes;
    CFeatureClassList m_Classes;
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
    CRecordingList m_Recordings;
    CProcFly* m_pFly = nullptr;
};
}  // namespace flytest
