// CopterLessonFlight.h - the copter lessons flown headless on the Island with the quadcopter:
// the flight controller needs the English enumerations loaded before the model (its autopilots
// find their sensors by the enumerations' keys), the pilot arms the motors once the run begins.
// CopterLessonPictures draws the fly screen into a window at chosen moments and keeps the
// pictures in the test's temporary folder for a person to look at.
#pragma once

#include <cmath>
#include <string>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "../model/EnglishEnums.h"
#include "LessonFlight.h"
#include "core/SignalGen.h"
#include "graphics/GR_Image.h"
#include "parts/T_ModelInfo.h"

namespace coptertest
{
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The quadcopter's flight modes: GPS (0, the one it starts in) holds height and place;
// Attitude (3) holds height.
constexpr int MODE_GPS = 0, MODE_ATTITUDE = 3;

class CopterLessonFlight : public LessonFlight
{
protected:
    // The English texts and the enumerations first: the flight controller's autopilots find
    // their sensors by the enumerations' keys when the model loads.
    // The shared oscillators too: the guides pulse and bob with them, and the receiver's count
    // of GPS satellites flickers with two of them. They start on the test's clock: started on
    // the real one and read on the test's, their phase (and with it the moment of the GPS fix)
    // came from the wall clock, different in every run.
    void SetUp() override
    {
        ASSERT_TRUE(m_English.Load());
        PLAT_SetTimeSource(&m_Time);
        CreateGlobalSignalGenerators();
        LessonFlight::SetUp();
    }
    void TearDown() override
    {
        LessonFlight::TearDown();
        FreeGlobalSignalGenerators();
    }
    const char* FixtureModel() const override { return "Quad450"; }
    modeltest::CEnglishEnums m_English;

public:
    // The throttle stick for a climb rate (m/s) with the quadcopter's height hold: a dead band of
    // 0.1 about the middle, 2 m/s at the ends.
    static float ClimbStick01(float rate)
    {
        const float s = rate > 0.0f ? 0.1f + 0.45f * rate : (rate < 0.0f ? -0.1f + 0.45f * rate : 0.0f);
        return 0.5f + 0.5f * Clamp(s, -1.0f, 1.0f);
    }
    // The quadcopter armed by the pilot once the run has begun.
    static void ArmOnce()
    {
        CPartModelInfo* info = g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfo : nullptr;
        if (info && info->m_nArmStateMotor != ARMST_MOTOR_ARMED)
            info->ArmByLesson();
    }
    static const CRigidBody& Model() { return *g_pEngineDynamic->GetRigidBody(); }
};

// The lessons' guides drawn by the fly screen into a 1024 x 768 window at chosen moments of a
// scripted flight; the pictures are kept in the test's temporary folder for a person to look at.
class CopterLessonPictures : public CopterLessonFlight
{
protected:
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "no X display";
        ASSERT_TRUE(testsupport::OpenDrawingWindow(kW, kH, &m_Cwd));
        m_bWindow = true;
        CopterLessonFlight::SetUp();
    }
    void TearDown() override
    {
        if (!m_bWindow)
            return;
        CopterLessonFlight::TearDown();
        testsupport::CloseDrawingWindow(m_Cwd);
    }

public:
    // Draws the fly screen, keeps the picture as <name>.png and counts its pixels of the kind
    // asked for.
    int Shoot(const char* name, bool (*kind)(const TColorRGBA8&))
    {
        m_pFly->Render();
        CImage shot;
        if (!shot.Create(kW, kH, 3))
            return -1;
        shot.ReadScreen(0, 0);
        const std::string path = ::testing::TempDir() + name + ".png";
        EXPECT_TRUE(shot.Save(path.c_str()));
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                if (kind(shot.GetPixelTopDown(x, y)))
                    ++n;
            }
        shot.Free();
        WIN_SwapBuffers();
        return n;
    }
    static constexpr int kW = 1024, kH = 768;
    std::string m_Cwd;
    bool m_bWindow = false;
};

// A guide's red or green, lit or in shade; the Island's grass and trees are neither.
inline bool IsGuideRed(const TColorRGBA8& c) { return c.r > 110 && c.g < 60 && c.b < 60; }
inline bool IsGuideGreen(const TColorRGBA8& c) { return c.g > 100 && c.r < 50 && c.b < 60; }
}  // namespace coptertest
