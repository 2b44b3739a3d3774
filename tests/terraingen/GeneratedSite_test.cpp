// The fixture site generated with the real converter, then loaded as the fly screen loads it:
// the scenario, its terrain and elevation picture, the relief of the tile under the photo, the
// start rows on the ground, and the collision surface following the hill that is drawn, so a
// model set down on the hill rests on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "../model/ModelHarness.h"
#include "../scenario/ScenarioFixture.h"
#include "../common/TestSupport.h"
#include "FieldSite.h"
#include "dynamics/Airfoil.h"
#include "dynamics/COL_SceneCollision.h"
#include "graphics/GR_Texture.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

using namespace gentest;
namespace fs = std::filesystem;

namespace
{
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class GeneratedSite : public scntest::CScenarioFixture
{
protected:
    void SetUp() override
    {
        CScenarioFixture::SetUp();
        m_Textures.Init();
        m_pOldTextures = g_pTextureList;
        g_pTextureList = &m_Textures;
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
    }
    void TearDown() override
    {
        g_pAirfoilBank = m_pOldBank;
        CScenarioFixture::TearDown();
        g_pTextureList = m_pOldTextures;
    }
    // Scene metres of a latitude and longitude.
    void ToLocal(double lat, double lon, float* x, float* y) const
    {
        *x = (float)((lon - m_pScenario->GetLongitudeOrigin()) / m_pScenario->GetDegPerMetreEast());
        *y = (float)((lat - m_pScenario->GetLatitudeOrigin()) / m_pScenario->GetDegPerMetreNorth());
    }
    CTextureList m_Textures;
    CTextureList* m_pOldTextures = nullptr;
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
};
}  // namespace

TEST_F(GeneratedSite, TheFieldSiteLoadsWithTheTilesReliefUnderItsCollisionAndItsStarts)
{
    testsupport::CLogCapture log;
    const TFieldSiteRun run =
        GenerateFieldSite(std::string(KORVANE_TEST_DATA) + "terraingen/site/", m_OutFolder, PLAT_ExeDir() + "/DBGS/", (m_Dir / "photos").string(), WallSeconds);
    ASSERT_TRUE(run.ok) << "stopped at step " << run.lastStep << "\n" << log.Text();
    for (const char* name : {"Field1.ive", "Field1_SCN.txt", "Field1_FCL.txt", "Field1_NAV.txt", "Field1_SCN.tga",
                             "Field1_ELV.tga"})
        EXPECT_TRUE(fs::exists(fs::path(m_OutFolder) / name)) << name;

    ASSERT_TRUE(LoadScenario("Field1")) << log.Text();
    EXPECT_FALSE(log.Has("Elevation Texture File not found"));
    EXPECT_FALSE(log.Has("3D File not found"));
    // The origin is the photo's centre, 45.5 N 6.5 E, within a metre.
    EXPECT_NEAR(m_pScenario->GetLatitudeOrigin(), 45.5, 1e-5);
    EXPECT_NEAR(m_pScenario->GetLongitudeOrigin(), 6.5, 1e-5);

    float hx, hy, fx, fy;
    ToLocal(HILL_LAT, HILL_LON, &hx, &hy);
    ToLocal(45.4975, 6.4925, &fx, &fy);   // the floor, 280 m south and 590 m west of the centre
    const float hill = Ground(hx, hy), floor = Ground(fx, fy);
    EXPECT_NEAR(floor, SiteRelief(45.4975, 6.4925), 6.0f);
    // The top keeps most of its 120 m: the tile's 90 m samples, the grid's 6 m cells and the
    // picture's 1/255 steps take a little off.
    EXPECT_GT(hill - floor, 90.0f);
    EXPECT_LT(hill, SiteRelief(HILL_LAT, HILL_LON) + 3.0f);

    // Start row 1 is start marker 1 on the strip, standing on the ground.
    ASSERT_EQ(m_pScenario->GetStartRowCount(), 3);
    const TStartVariant& sv = m_pScenario->GetStartVariant(0, SCN_VARIANT_RWY);
    EXPECT_NEAR(sv.modelPos.x, -0.1f * 1500, 2.0f);
    EXPECT_NEAR(sv.modelPos.y, -(80.0f / 1500) * 1500, 2.0f);
    EXPECT_NEAR(sv.modelPos.z, Ground(sv.modelPos.x, sv.modelPos.y), 1e-3f);

    // The trainer set down on the hill's flank rests on the hill drawn there, not on the flat
    // mesh as it was read.
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
    h.Model().m_pColDB = SceneCollisionDB(g_pScene);
    const float px = hx - 150, py = hy;
    const float standing = h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
    h.Place({px, py, Ground(px, py) + standing + 0.5f}, 0, 0, 0);
    h.Step(360, 1.0f / 60.0f);
    const TVec3& p = h.Body().m_Position;
    EXPECT_GT(p.z, Ground(p.x, p.y) - 0.2f);
    EXPECT_LT(p.z, Ground(p.x, p.y) + 1.5f);
    EXPECT_GT(p.z, floor + 20) << "on the hill, well above the valley floor";
    h.Model().m_pColDB = nullptr;
}
