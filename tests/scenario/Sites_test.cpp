// The shipped flying sites Fields and Desert (and the Island beside them): each loads into its
// scene with a collision database, has no installations, keeps its ground clear of the water
// height, puts the start rows on the ground, and a model set down at each start row comes to
// rest on the ground there.
#include <cmath>

#include "../model/ModelHarness.h"
#include "ScenarioFixture.h"
#include "dynamics/Airfoil.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"
#include "scenario/SCN_Installations.h"

namespace
{
class Sites : public scntest::CScenarioFixture
{
protected:
    void SetUp() override
    {
        CScenarioFixture::SetUp();
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
    }
    void TearDown() override
    {
        g_pAirfoilBank = m_pOldBank;
        CScenarioFixture::TearDown();
    }
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
};

const char* const NEW_SITES[] = {"Fields", "Desert"};
}

TEST_F(Sites, FieldsAndDesertLoadWithTheirStartRowsOnTheGround)
{
    for (const char* site : NEW_SITES)
    {
        SCOPED_TRACE(site);
        ASSERT_TRUE(LoadScenario(site));
        CScenario& s = *m_pScenario;
        ASSERT_NE(g_pScene, nullptr);
        ASSERT_NE(SceneCollisionDB(g_pScene), nullptr);
        EXPECT_NE(s.GetScenarioNumber(), 1);
        EXPECT_EQ(g_pSCN_INS, nullptr) << "only the Island has installations";

        // Every feature found its class and stands on the ground.
        const CScenarioConfig& config = s.GetConfig();
        int features = 0;
        for (int i = 0; i < config.m_nFeaturesRead; i++)
            if (config.m_pFeatures[i]->IsUsed())
            {
                ASSERT_NE(config.m_pFeatures[i]->m_pSceneObject, nullptr) << config.m_pFeatures[i]->m_FeatureClass.Get();
                EXPECT_FALSE(config.m_pFeatures[i]->m_pSceneObject->IsDummy());
                ++features;
            }
        EXPECT_GT(features, 30);

        // The ground everywhere over the site stands clear of the water height 0.
        for (float x = -1500; x <= 1500; x += 250)
            for (float y = -1500; y <= 1500; y += 250)
                EXPECT_GT(Ground(x, y), 20.0f) << x << ", " << y;

        // Rows: strip, pad, the grass beside the pilots; every model on the ground (a model
        // dropped from above tips over or breaks on its start row), the pilot's eye 1.7 m above it.
        ASSERT_EQ(s.GetStartRowCount(), 3);
        for (int r = 0; r < 3; r++)
            for (int v = 0; v < SCN_VARIANT_COUNT; v++)
            {
                const TStartVariant& sv = s.GetStartVariant(r, v);
                EXPECT_NEAR(sv.modelPos.z, Ground(sv.modelPos.x, sv.modelPos.y), 1e-3f) << r << " " << v;
                EXPECT_NEAR(sv.camPos.z, Ground(sv.camPos.x, sv.camPos.y) + 1.7f, 1e-3f) << r << " " << v;
                EXPECT_NEAR(sv.windsockPos.z, Ground(sv.windsockPos.x, sv.windsockPos.y), 1e-3f);
            }
        EXPECT_TRUE(s.IsOnRunway(s.GetStartVariant(0, SCN_VARIANT_RWY).modelPos)) << "the strip row starts on the strip";
        EXPECT_FALSE(s.IsOnRunway(s.GetStartVariant(1, SCN_VARIANT_PAD).modelPos));
        EXPECT_FALSE(s.IsOnRunway(s.GetStartVariant(0, SCN_VARIANT_RWY).camPos)) << "pilots stand beside the strip";
    }
}

TEST_F(Sites, AModelSetDownAtEachStartRowComesToRestOnTheGround)
{
    // A fixed wing at the strip rows, a helicopter at the pad variant.
    const struct
    {
        const char* model;
        int variant;
    } models[] = {{"Trainer40.MDL", SCN_VARIANT_RWY}, {"Heli50.MDL", SCN_VARIANT_PAD}};
    for (const char* site : {"Fields", "Desert", "Island"})
    {
        ASSERT_TRUE(LoadScenario(site));
        for (const auto& m : models)
            for (int r = 0; r < m_pScenario->GetStartRowCount(); r++)
            {
                SCOPED_TRACE(std::string(site) + " " + m.model + " row " + std::to_string(r));
                modeltest::CModelHarness h;
                ASSERT_TRUE(h.LoadData(m.model));
                h.Model().m_pColDB = SceneCollisionDB(g_pScene);
                const TStartVariant& sv = m_pScenario->GetStartVariant(r, m.variant);
                const float standing =
                    h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
                h.Place({sv.modelPos.x, sv.modelPos.y, sv.modelPos.z + standing}, sv.modelHeading, 0, 0);
                const float dt = h.Body().m_MaxIntegrationStep > 0 ? h.Body().m_MaxIntegrationStep : 1.0f / 60.0f;
                h.Step((int)(6.0f / dt), dt);
                EXPECT_TRUE(h.Model().IsAtRest());
                EXPECT_GT(h.Model().m_nContacts, 0);
                EXPECT_FALSE(g_bModelInWater);
                const TVec3& p = h.Body().m_Position;
                const float ground = Ground(p.x, p.y);
                EXPECT_GT(p.z, ground) << "standing on the ground, not sunk into it";
                EXPECT_LT(p.z, ground + 1.5f);
                EXPECT_LT(std::hypot(p.x - sv.modelPos.x, p.y - sv.modelPos.y), 1.0f) << "where it was set down";
                h.Model().m_pColDB = nullptr;
            }
    }
}

// The opening camera flight of every site stays over its ground and ends at the pilot's eye of
// the first start row, with the pilot's first zoom, so the pilot's view takes over where it stops.
TEST_F(Sites, EachIntroFlightStaysAboveTheGroundAndEndsAtThePilotsEye)
{
    for (const char* site : {"Island", "Fields", "Desert"})
    {
        SCOPED_TRACE(site);
        ASSERT_TRUE(LoadScenario(site));
        CWaypointPath& path = m_pScenario->GetConfig().m_Scenario.m_Path;
        ASSERT_GE(path.GetCount(), 2);
        TVec3 p, hpr;
        float fov = 0.0f, lowest = 1e9f;
        for (float t = 0.0f; t <= path.m_fDuration; t += 0.02f)
        {
            path.EvaluateAtTime(t, &p, &hpr, &fov);
            lowest = std::fmin(lowest, p.z - Ground(p.x, p.y));
        }
        EXPECT_GT(lowest, 1.0f) << "the camera flies through the ground";
        path.EvaluateAtTime(path.m_fDuration, &p, &hpr, &fov);
        const TVec3 eye = m_pScenario->GetStartVariant(0, SCN_VARIANT_RWY).camPos;
        EXPECT_LT(std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) + (p.z - eye.z) * (p.z - eye.z)),
                  0.05f);
        EXPECT_NEAR(fov, 21.0f, 0.5f);
    }
}
