// The contact parts' rules one sub-step at a time: the collision point's automatic spring,
// one-way damping, stick-and-slide friction, sequencing, crash inhibit, scoring objects and
// crash sounds; the wheel strut's geometry; the terrain roughness's sampling and choice of
// picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GroundWorld.h"
#include "ModelHarness.h"
#include "core/DirTable.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/PartSet.h"
#include "dynamics/TerrainRoughness.h"
#include "fly/FLY_GameMode.h"
#include "graphics/GR_Image.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_WheelStrut.h"

namespace
{
const float GROUND_Z = 10.0f;
const float DT = 0.005f;

// A 1 kg block with one collision point at its reference point (tests/data/model).
class PointRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_H.LoadFixture("ContactPoint.MDL"));
        m_World.Attach(m_H.Model());
        m_pPoint = static_cast<CPartCollisionPoint*>(m_H.Model().GetPartSet()->GetCollisionPoints().GetPtr(0));
        ASSERT_NE(m_pPoint, nullptr);
        // The block and the standard parts the model object adds (a little over 1 kg).
        m_fMass = m_H.Body().m_Mass;
        m_fK = m_fMass / 3.0f * 9.8f / 0.02f;
    }
    // The point at a height above the ground with a velocity; one sub-step of the part set.
    TVec3 SubStep(float height, const TVec3& velocity)
    {
        CRigidBody& b = m_H.Body();
        b.m_Position.Set(0, 0, GROUND_Z + height);
        b.UpdateCGWorldPosition();
        b.m_Velocity = velocity;
        m_H.Model().m_fHeightAboveTerrain = height;
        m_H.Model().GetPartSet()->PhysicsStep(DT);
        return m_pPoint->m_pForces[CPartCollisionPoint::FORCE_TERRAIN].m_Vector;
    }

    modeltest::CModelHarness m_H;
    modeltest::CGroundWorld m_World{GROUND_Z};
    CPartCollisionPoint* m_pPoint = nullptr;
    float m_fMass = 0.0f;
    float m_fK = 0.0f;   // the automatic spring rate
};

TEST_F(PointRig, TheAutomaticSpringCarriesAThirdOfTheWeightTwoCentimetresDown)
{
    // k = (m / 3 x 9.8) / 0.02: 163.33 N/m for 1 kg, 1 cm down pushes 1.633 N; above, nothing.
    EXPECT_NEAR(m_fK / m_fMass, 163.333f, 1e-2f);
    EXPECT_NEAR(SubStep(-0.01f, TVec3()).z, m_fK * 0.01f, 1e-3f);
    EXPECT_TRUE(m_pPoint->IsInContact());
    EXPECT_EQ(SubStep(0.01f, TVec3()).z, 0.0f);
    EXPECT_FALSE(m_pPoint->IsInContact());
}

TEST_F(PointRig, DampingActsOnlyWhileThePointRisesAndNeverPullsDown)
{
    // s = 10 N at h = -10 / k; c = 2.15: rising at 1 m/s the damping -21.5 N is held to
    // -10 N (no pull); sinking, no damping at all.
    const float h = -10.0f / m_fK;
    struct
    {
        float vz, expected;
    } cases[] = {{-1.0f, 10.0f}, {0.0f, 10.0f}, {0.2f, 10.0f - 2.15f * 10.0f * 0.2f}, {1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vz);
        EXPECT_NEAR(SubStep(h, TVec3{0, 0, c.vz}).z, c.expected, 1e-3f);
    }
}

TEST_F(PointRig, FrictionSticksUnderItsLimitAndSlidesBeyondIt)
{
    // Spring 10 N: friction limit 0.7 x 10 = 7 N.
    const float h = -10.0f / m_fK;
    // Creeping at 1 cm/s: the sticking spring holds the point (100 N/m x 0.05 mm) and the slide
    // drag is 0.2 N.
    TVec3 f = SubStep(h, TVec3{0.01f, 0, 0});
    EXPECT_NEAR(f.x, -(100.0f * 0.01f * DT) - (20.0f * 0.01f + 20.0f * 1e-4f), 1e-4f);
    EXPECT_GT(m_pPoint->m_afFrictionDisp[0], 0.0f);
    // Fast: the slide drag 20 v + 20 v^2 is cut to 7 N.
    f = SubStep(h, TVec3{3.0f, 0, 0});
    EXPECT_GE(f.x, -7.0f - m_pPoint->m_afFrictionSpring[0] * -1.0f - 1e-3f);
    EXPECT_LE(std::fabs(f.x + 7.0f) - std::fabs(m_pPoint->m_afFrictionSpring[0]), 1e-3f);
    // Held long enough, the sticking spring passes its limit: the point slides and sticks anew.
    for (int i = 0; i < 400; ++i)
        SubStep(h, TVec3{1.0f, 0, 0});
    EXPECT_LE(std::fabs(m_pPoint->m_afFrictionSpring[0]), 7.0f + 1e-3f);
    EXPECT_LT(m_pPoint->m_afFrictionDisp[0], 7.0f / 100.0f + 1e-4f);
}

TEST_F(PointRig, APointSequencedFourTwoActsInSubStepsTwoSixAndTen)
{
    m_pPoint->m_Set.SetInt(CPropertySet_CollisionPoint::ROW_COL_SEQ_PERIOD, 4);
    m_pPoint->m_Set.SetInt(CPropertySet_CollisionPoint::ROW_COL_SEQ_PHASE, 2);
    std::vector<int> acting;
    for (int i = 1; i <= 12; ++i)
        if (SubStep(-0.01f, TVec3()).z != 0.0f)
            acting.push_back(i);
    EXPECT_EQ(acting, (std::vector<int>{2, 6, 10}));
    // The collision debug mode that disables sequencing makes it act every time.
    g_bDisableCollisionSequencing = true;
    int all = 0;
    for (int i = 1; i <= 4; ++i)
        all += SubStep(-0.01f, TVec3()).z != 0.0f ? 1 : 0;
    g_bDisableCollisionSequencing = false;
    EXPECT_EQ(all, 4);
}

TEST_F(PointRig, CrashInhibitSwitchesThePointOffWhileItStillQueries)
{
    g_bModelCrashInhibit = 1;
    const TVec3 f = SubStep(-0.01f, TVec3{0, 0, -1});
    g_bModelCrashInhibit = 0;
    EXPECT_EQ(Vec3Length(f), 0.0f);
    EXPECT_EQ(Vec3Length(m_pPoint->m_pForces[CPartCollisionPoint::FORCE_OBJECT].m_Vector), 0.0f);
    EXPECT_GT(m_pPoint->m_TerrainQuery.numHits, 0);
}

TEST_F(PointRig, OverOpenWaterOnlyTheWaterDragActs)
{
    // No ground object here: the plane z = 0 is the water.
    m_H.Model().m_pColDB = nullptr;
    CRigidBody& b = m_H.Body();
    b.m_Position.Set(0, 0, -0.5f);
    b.UpdateCGWorldPosition();
    b.m_Velocity.Set(2, 0, -1);
    m_H.Model().m_fHeightAboveTerrain = -0.5f;
    m_H.Model().GetPartSet()->PhysicsStep(DT);
    const TVec3 f = m_pPoint->m_pForces[CPartCollisionPoint::FORCE_TERRAIN].m_Vector;
    EXPECT_TRUE(g_bModelInWater);
    // |v| m / dt / 240 against the horizontal motion.
    EXPECT_NEAR(f.x, -std::sqrt(5.0f) * m_fMass / DT / 240.0f * (2.0f / std::sqrt(5.0f)), 1e-3f);
    EXPECT_EQ(f.z, 0.0f);
    g_bModelInWater = 0;
}

TEST_F(PointRig, CrashSoundsAreAtLeastFourTenthsOfASecondApartAndEvenlyChosen)
{
    // Rearmed by a sub-step out of contact; two contacts 0.3 s apart play once.
    SubStep(0.05f, TVec3());
    m_H.Wait(0.5);
    SubStep(-0.01f, TVec3{0, 0, -2});
    EXPECT_EQ(m_pPoint->m_nCrashSoundsPlayed, 1);
    SubStep(0.05f, TVec3());
    m_H.Wait(0.3);
    SubStep(-0.01f, TVec3{0, 0, -2});
    EXPECT_EQ(m_pPoint->m_nCrashSoundsPlayed, 1);
    SubStep(0.05f, TVec3());
    m_H.Wait(0.2);
    SubStep(-0.01f, TVec3{0, 0, -2});
    EXPECT_EQ(m_pPoint->m_nCrashSoundsPlayed, 2);

    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i)
        ++counts[CPartCollisionPoint::PickCrashSound()];
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 100);
}

TEST_F(PointRig, AScoringObjectScoresItsEventAndDoesNotStopTheModel)
{
    // A flat scoring marker (type 2, green byte 2: event 0x02, 5 points) across the path.
    modeltest::CGroundWorld world(GROUND_Z);
    world.AddQuads({{-1, 1, GROUND_Z + 0.5f}, {1, 1, GROUND_Z + 0.5f}, {1, 1, GROUND_Z + 2}, {-1, 1, GROUND_Z + 2}}, 254, 2);
    world.Attach(m_H.Model());
    CGameMode game;
    game.m_Score.m_nRound = 1;
    CGameMode* old = g_pGameMode;
    g_pGameMode = &game;
    CRigidBody& b = m_H.Body();
    b.m_Position.Set(0, 0, GROUND_Z + 1);
    m_H.Model().SetPosition(b.m_Position);
    b.m_Velocity.Set(0, 10, 0);
    for (int i = 0; i < 40; ++i)
    {
        b.m_Position.y += 10.0f * DT;
        b.UpdateCGWorldPosition();
        m_H.Model().m_fHeightAboveTerrain = 1.0f;
        m_H.Model().GetPartSet()->PhysicsStep(DT);
        EXPECT_EQ(Vec3Length(m_pPoint->m_pForces[CPartCollisionPoint::FORCE_OBJECT].m_Vector), 0.0f);
    }
    g_pGameMode = old;
    EXPECT_EQ(game.m_Score.m_fScore, 5.0f);
}

TEST(GameScore, RepeatsWithinTheWindowScoreOnceAndInvertedFlightDoubles)
{
    modeltest::CModelHarness h;   // the clock
    CGameScore score;
    score.m_nRound = 3;           // level factor 5
    score.AddScore(0x84);         // 100 x 5
    EXPECT_EQ(score.m_fScore, 500.0f);
    score.AddScore(0x84);         // the same within 0.2 s
    EXPECT_EQ(score.m_fScore, 500.0f);
    h.Wait(0.3);
    score.AddScore(0x84);
    EXPECT_EQ(score.m_fScore, 1000.0f);
    score.AddScore(0x91);         // a bird: 20 x 5, then 3 s of quiet
    h.Wait(1.0);
    score.AddScore(0x91);
    EXPECT_EQ(score.m_fScore, 1100.0f);
    score.AddScore(0x07);         // no points
    EXPECT_EQ(score.m_fScore, 1100.0f);
}

// ---- Wheel strut ----

TEST(WheelStrut, DominantAxisPicksTheLargestComponent)
{
    struct
    {
        TVec3 v;
        int axis;
    } cases[] = {{{1, 0.5f, 0.2f}, 0}, {{0.5f, 1, 0.2f}, 1}, {{0.2f, 0.5f, 1}, 2}, {{1, 1, 0}, 1}, {{0, 0, 0}, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(DominantAxis(c.v), c.axis);
}

TEST(WheelStrut, ASwingingArmTurnsByTheAngleThatLiftsTheWheel)
{
    // Length 0.1, angle 0, radius 0.03: h = 0.03, r = 0.1044, rest b = pi/2 - atan2(0.03, 0.1)
    // = 1.2793 rad; pushed up by 0.03 the arm turns acos(0) - b = 0.2915 rad.
    TWheelStrut s;
    s.armHorizontal = 0.1f;
    s.armHeight = 0.03f;
    s.armRadius = std::sqrt(0.03f * 0.03f + 0.1f * 0.1f);
    s.restAngle = HALF_PI_F - std::atan2(0.03f, 0.1f);
    EXPECT_NEAR(s.restAngle, 1.2793f, 1e-4f);
    EXPECT_NEAR(s.SwingFor(0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(s.SwingFor(0.03f), 0.2915f, 1e-4f);
}

TEST(WheelStrut, ASlidingLegSlidesByTheLiftOverTheCosineOfItsLeanAndStaysBounded)
{
    TWheelStrut s;
    // Vertical leg, model scale 0.5: 0.02 m of lift is 0.04 model units.
    EXPECT_NEAR(s.SlideFor(TVec3{0, 0, 1}, 0.02f, 0.5f), 0.04f, 1e-6f);
    // Leaning 60 degrees: twice the lift.
    EXPECT_NEAR(s.SlideFor(TVec3{0, std::sin(1.0471976f), std::cos(1.0471976f)}, 0.02f, 1.0f), 0.04f, 1e-5f);
    // Lying flat (90 degrees): a bounded slide, not an endless one.
    const float flat = s.SlideFor(TVec3{0, 1, 0}, 0.02f, 1.0f);
    EXPECT_TRUE(std::isfinite(flat));
    EXPECT_LT(flat, 0.5f);
}

// ---- Terrain roughness ----

// A picture of w x 1 grey values.
CImage* GreyRow(const std::vector<int>& values)
{
    CImage* image = new CImage;
    image->Create(static_cast<int>(values.size()), 1, 3);
    uint8_t* data = image->GetData();
    for (size_t i = 0; i < values.size(); ++i)
        data[3 * i] = data[3 * i + 1] = data[3 * i + 2] = static_cast<uint8_t>(values[i]);
    return image;
}

TEST(TerrainRoughness, GreyValuesMapOntoTheAmplitudeAroundTheMiddle)
{
    EXPECT_FLOAT_EQ(CTerrainRoughness::HeightOfGrey(0, 0.02f), -0.02f);
    EXPECT_FLOAT_EQ(CTerrainRoughness::HeightOfGrey(127, 0.02f), 0.0f);
    EXPECT_NEAR(CTerrainRoughness::HeightOfGrey(255, 0.02f), 0.02f, 1e-6f);
}

TEST(TerrainRoughness, ThePictureAndAmplitudeFollowTheScenarioAndTheRunway)
{
    struct
    {
        int scenario;
        float x, y;
        bool runway;
        int image;
        float amplitude;
    } cases[] = {
        {1, 0, 0, true, CTerrainRoughness::IMAGE_ROUGH, 0.02f},
        {101, 0, 0, true, CTerrainRoughness::IMAGE_ASPHALT, 0.008f},
        {102, 0, 0, false, CTerrainRoughness::IMAGE_ROUGH, 0.02f},
        {103, 500, -350, true, CTerrainRoughness::IMAGE_ROUGH, 0.02f},
        {103, 0, 0, false, CTerrainRoughness::IMAGE_ASPHALT, 0.008f},
        {7, 0, 0, true, CTerrainRoughness::IMAGE_ALBERO_PIEDRITAS, 0.01f},
        {7, 0, 0, false, CTerrainRoughness::IMAGE_ROUGH, 0.02f},
    };
    for (const auto& c : cases)
    {
        float amplitude = 0.0f;
        EXPECT_EQ(CTerrainRoughness::ChooseImage(c.x, c.y, c.scenario, c.runway, &amplitude), c.image) << c.scenario;
        EXPECT_FLOAT_EQ(amplitude, c.amplitude) << c.scenario;
    }
}

TEST(TerrainRoughness, ThePictureRepeatsEveryMetreAndFlatGroundPointsUp)
{
    CTerrainRoughness r;
    // A ramp across x: the sample at x = -0.25 is the one at 0.75, and 3.25 the one at 0.25.
    CImage* ramp = GreyRow({0, 64, 128, 192, 255, 192, 128, 64});
    EXPECT_FLOAT_EQ(r.HeightAt(ramp, 0.02f, -0.25f, 0.0f), r.HeightAt(ramp, 0.02f, 0.75f, 0.0f));
    EXPECT_FLOAT_EQ(r.HeightAt(ramp, 0.02f, 3.25f, 0.0f), r.HeightAt(ramp, 0.02f, 0.25f, 0.0f));
    ramp->Free();
    delete ramp;
    // A flat picture: height of its grey, normal straight up.
    for (int i = 0; i < CTerrainRoughness::IMAGE_COUNT; ++i)
        r.SetImage(i, GreyRow({127, 127, 127, 127}));
    float h;
    TVec3 n;
    r.Sample(0.3f, 0.7f, &h, &n);
    EXPECT_NEAR(h, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, 1.0f, 1e-6f);
    // Without pictures: height 0 and straight up.
    for (int i = 0; i < CTerrainRoughness::IMAGE_COUNT; ++i)
        r.SetImage(i, nullptr);
    n = TVec3();
    r.Sample(0.3f, 0.7f, &h, &n);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(n.z, 1.0f);
}

TEST(TerrainRoughness, TheDebugViewKeepsTenSamplesAFrame)
{
    CTerrainRoughness r;
    for (int i = 0; i < CTerrainRoughness::IMAGE_COUNT; ++i)
        r.SetImage(i, GreyRow({0, 255}));
    r.m_bRecordSamples = true;
    float h;
    TVec3 n;
    for (int i = 0; i < 11; ++i)
        r.Sample(0.1f * i, 0.0f, &h, &n);
    EXPECT_EQ(r.GetSampleCount(), 10);
    g_FrameCounter += 1;
    r.Sample(0.0f, 0.0f, &h, &n);
    EXPECT_EQ(r.GetSampleCount(), 1);
}

TEST(TerrainRoughness, TheShippedBumpPicturesLoadAndHaveRelief)
{
    const std::string data = KORVANE_DATA_DIR;
    const char* saved = g_DirTable[DIR_TEXTURES];
    g_DirTable[DIR_TEXTURES] = data.c_str();
    CTerrainRoughness r;
    g_DirTable[DIR_TEXTURES] = saved;
    for (int i = 0; i < CTerrainRoughness::IMAGE_COUNT; ++i)
    {
        ASSERT_NE(r.GetImage(i), nullptr) << i;
        float lo = 1, hi = -1;
        for (int k = 0; k < 50; ++k)
        {
            const float v = r.HeightAt(r.GetImage(i), 1.0f, 0.02f * k, 0.37f);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
        EXPECT_GT(hi - lo, 0.05f) << i;
    }
}
}  // namespace
