// ModelHarness.h - flies a model headless: no window, scene, scenario or controller.
//
// Use:
//     modeltest::CModelHarness h;                      // fake clock, message board, no scenario
//     ASSERT_TRUE(h.LoadData("Trainer.MDL"));          // Data/ (or LoadFixture for tests/data/model/)
//     h.Place({0, 0, 10}, 0.0f, 0.0f, 0.0f);           // position (m), heading/pitch/roll (deg)
//     h.SetStick(RCH_ELV, 0.3f);                       // held until changed (0-based channel)
//     h.Step(120, 1.0f / 60.0f);                       // frames at a fixed frame time
//     h.Body().m_Position, h.Body().m_Velocity, h.AttitudeDeg() ...
//
// Sticks go in through the radio's one-shot KEY overrides, renewed before every frame, so
// every later stage (expo, trims, mixes) and the receiver's outputs see them as a pilot's
// input. Each frame advances the replaceable clock by the frame time (stopwatches, the
// recovery and damage timers follow it) and sets the frame clock's globals as a steady run at
// that fixed step and time scale 1 would (the scaled, real and mean steps all equal it, the
// counters advance); they are put back when the harness goes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/DirTable.h"
#include "core/EnumText.h"
#include "core/Translator.h"
#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_FeedbackText.h"
#include "parts/T_Radio.h"
#include "platform/Plat_Time.h"

namespace modeltest
{
class CModelHarness
{
public:
    CModelHarness()
    {
        PLAT_SetTimeSource(&m_Time);
        m_pOldBoard = g_pFeedbackText;
        g_pFeedbackText = &m_Board;
        g_pMessageBoard = &m_Board;
        g_bModelInWater = 0;
        g_bModelCrashInhibit = 0;
        for (float& s : m_afSticks)
            s = NO_STICK;
        m_SavedClock.Save();
    }
    ~CModelHarness()
    {
        if (g_pEngineDynamic == &m_Model)
            g_pEngineDynamic = nullptr;
        g_pFeedbackText = m_pOldBoard;
        g_pMessageBoard = m_pOldBoard;
        PLAT_SetTimeSource(nullptr);
        m_SavedClock.Restore();
    }

    // A model file of the program's data folder, or of the tests' fixture folder.
    bool LoadData(const char* file) { return Load(KORVANE_DATA_DIR, file); }
    bool LoadFixture(const char* file) { return Load(KORVANE_TEST_DATA "model/", file); }
    // The random trim offsets of the model are set to 0, so flights repeat exactly.
    bool Load(const std::string& folder, const char* file)
    {
        g_pEngineDynamic = &m_Model;
        bool ok = m_Model.Load(folder.c_str(), file);
        for (float& bias : m_Model.m_afTrimBias)
            bias = 0.0f;
        return ok;
    }

    // Places the model at rest at a world position with an attitude in degrees.
    void Place(const TVec3& position, float headingDeg, float pitchDeg, float rollDeg)
    {
        CRigidBody& body = Body();
        body.SetAttitudeDeg(headingDeg, pitchDeg, rollDeg);
        body.m_Velocity.Set(0.0f, 0.0f, 0.0f);
        body.m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
        m_Model.SetPosition(position);
        m_Model.ResetParts();
        body.UpdateDerivedValues();
    }

    // Holds a channel (0-based, RCH_*) at a value; NO_STICK releases it to the controls.
    void SetStick(int channel, float value) { m_afSticks[channel] = value; }

    // One frame of dt seconds.
    void Frame(float dt)
    {
        m_Time.Advance(dt);
        SyncFrameClock(dt);
        if (CPartRadio* pRadio = m_Model.m_pRadio)
            for (int c = 0; c < RCH_COUNT; ++c)
                if (m_afSticks[c] != NO_STICK)
                {
                    // Switch channels keep held values that would win over a one-shot input.
                    pRadio->SetChannelOverride(c, m_afSticks[c]);
                    pRadio->SetStageInput(RST_KEY, c + 1, m_afSticks[c]);
                }
        m_Model.Run();
        TFeedbackLine lines[CFeedbackText::SLOTS];
        m_Board.Step(800, 600, lines);
    }
    void Step(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            Frame(dt);
    }
    // Advances the clock without stepping the model.
    void Wait(double seconds) { m_Time.Advance(seconds); }

    CEngineDynamic& Model() { return m_Model; }
    CRigidBody& Body() { return *m_Model.GetRigidBody(); }
    CFeedbackText& Board() { return m_Board; }
    CPlatFakeTime& Time() { return m_Time; }
    // Heading, pitch, roll in degrees.
    TVec3 AttitudeDeg() const
    {
        const TVec3& a = m_Model.GetRigidBody()->m_Attitude;
        return {a.x * 57.29578f, a.y * 57.29578f, a.z * 57.29578f};
    }
    template <class T>
    T* FindPart(const char* token)
    {
        return dynamic_cast<T*>(m_Model.GetPartSet()->FindPartByName(token));
    }

    static constexpr float NO_STICK = -1000.0f;

private:
    // The frame clock after one frame of a fixed step, unclamped so that a test may take
    // longer steps than the live clock allows.
    static void SyncFrameClock(float dt)
    {
        g_FrameCounter += 1;
        g_AppTime += dt;
        g_RawFrameTime = dt;
        g_ScaledFrameTime = dt;
        g_SimStep = dt;
        g_RealFrameTime = dt;
        g_MeanScaledFrameTime = dt;
        g_MeanRealFrameTime = dt;
        g_SimTime += dt;
        g_SimTimeSmoothed += dt;
        g_FrameClamped = false;
    }
    struct TClockState
    {
        uint32_t frameCounter;
        double appTime, simTime, simTimeSmoothed;
        float raw, scaled, simStep, real, meanScaled, meanReal;
        void Save()
        {
            frameCounter = g_FrameCounter;
            appTime = g_AppTime;
            simTime = g_SimTime;
            simTimeSmoothed = g_SimTimeSmoothed;
            raw = g_RawFrameTime;
            scaled = g_ScaledFrameTime;
            simStep = g_SimStep;
            real = g_RealFrameTime;
            meanScaled = g_MeanScaledFrameTime;
            meanReal = g_MeanRealFrameTime;
        }
        void Restore() const
        {
            g_FrameCounter = frameCounter;
            g_AppTime = appTime;
            g_SimTime = simTime;
            g_SimTimeSmoothed = simTimeSmoothed;
            g_RawFrameTime = raw;
            g_ScaledFrameTime = scaled;
            g_SimStep = simStep;
            g_RealFrameTime = real;
            g_MeanScaledFrameTime = meanScaled;
            g_MeanRealFrameTime = meanReal;
        }
    };
    TClockState m_SavedClock;

    CPlatFakeTime m_Time;
    CFeedbackText m_Board;
    CFeedbackText* m_pOldBoard = nullptr;
    CEngineDynamic m_Model;
    float m_afSticks[RCH_COUNT];
};

// The models' objects and airfoils from the program's data folder, and the English texts and
// enumerations the program has when it flies.
class DataFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldTranslator = g_pTranslator;
        if (m_Texts.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR))
        {
            g_pTranslator = &m_Texts;
            EnumTextSim::Init();
        }
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
        for (int slot : {DIR_3D, DIR_TEXTURES})
        {
            m_Saved[slot] = g_DirTable[slot];
            g_DirTable[slot] = m_Data.c_str();
        }
    }
    void TearDown() override
    {
        for (int slot : {DIR_3D, DIR_TEXTURES})
            g_DirTable[slot] = m_Saved[slot];
        g_pAirfoilBank = m_pOldBank;
        if (g_pTranslator == &m_Texts)
            EnumTextSim::End();
        g_pTranslator = m_pOldTranslator;
    }

    std::string m_Data = KORVANE_DATA_DIR;
    CTranslator m_Texts;
    CTranslator* m_pOldTranslator = nullptr;
    const char* m_Saved[DIR_COUNT] = {};
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
};

}  // namespace modeltest
