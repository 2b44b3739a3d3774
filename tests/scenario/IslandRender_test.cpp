// The Island drawn under Xvfb at 1280 x 720 through its scene and a viewport, from the pilots'
// place by day, at sunset and at night. The pictures go to "Island_Day.png",
// "Island_Sunset.png" and "Island_Night.png" in the working folder for a person to look at;
// the checks pin what each must show. "Island_Turbines.png" shows the offshore wind turbines
// turned into the wind, "Island_TowerDamage.png" a transmission tower with its damage shown,
// seen from the inspection view point of its oxidised insulator. Skipped without a display.
#include "SitePicture.h"
#include "scenario/SCN_Installations.h"

namespace
{
class IslandPicture : public scntest::CSitePicture
{
protected:
    void SetUp() override
    {
        CSitePicture::SetUp();
        if (!IsSkipped())
            LoadSite("Island");
    }
    osg::ref_ptr<osg::Image> Picture(const char* file, const TVec3& look) { return PilotPicture(file, look); }
};
}

TEST_F(IslandPicture, ByDayFromThePilotsPlace)
{
    SetDayNight(DAYNIGHT_DAY);
    // From the pilot's eye across the runway and the field towards the south-west.
    osg::ref_ptr<osg::Image> image = Picture("Island_Day.png", {-60, -100, 2});
    const osg::Vec3 sky = scntest::MeanColour(*image, 600, 20, 80, 40);
    EXPECT_GT(sky.z(), sky.x() + 40) << "blue sky at the top";
    const osg::Vec3 grass = scntest::MeanColour(*image, 1100, 660, 80, 40);
    EXPECT_GT(grass.y(), grass.x()) << "green field at the bottom right";
    EXPECT_GT(grass.y(), grass.z());
}

TEST_F(IslandPicture, AtSunsetLookingIntoTheSun)
{
    m_pScenario->GetConfig().m_Scenario.m_SkyDomeType = 2;
    SetDayNight(DAYNIGHT_DAY);
    const TVec3 toSun = g_DayNight.sunDirection;
    osg::ref_ptr<osg::Image> image = Picture("Island_Sunset.png", {toSun.x * 100, toSun.y * 100, 8});
    const osg::Vec3 glow = scntest::MeanColour(*image, 600, 200, 80, 40);
    EXPECT_GT(glow.x(), glow.z() + 40) << "orange sky towards the sun";
}

TEST_F(IslandPicture, AtNightUnderAFullMoon)
{
    SetDayNight(DAYNIGHT_DAY);
    SetDayNight(DAYNIGHT_NIGHT);
    osg::ref_ptr<osg::Image> image = Picture("Island_Night.png", {-60, -100, 2});
    const osg::Vec3 all = scntest::MeanColour(*image, 0, 0, 1280, 720);
    EXPECT_LT(all.x() + all.y() + all.z(), 3 * 40) << "a dark picture";
    const osg::Vec3 sky = scntest::MeanColour(*image, 600, 20, 80, 40);
    EXPECT_GE(sky.z(), sky.x()) << "a blue-black sky";
}

TEST_F(IslandPicture, TheWindTurbinesOffTheSouthCoastTurnedIntoTheWind)
{
    SetDayNight(DAYNIGHT_DAY);
    ASSERT_NE(g_pSCN_INS, nullptr);
    // Wind from the south-west: the rotors face it, spinning; blades pitched a little.
    m_Wind.Set(14.0f, 225.0f, 0, 0);
    for (int i = 0; i < 400; i++)
        g_pSCN_INS->UpdateTurbines(0.1f);
    // From a boat south-west of the row, upwind: the rotors face the camera.
    osg::ref_ptr<osg::Image> image = CSitePicture::Picture("Island_Turbines.png", {-420, -1560, 25}, {0, -1300, 70});
    // White towers against the blue sky: bright, nearly grey pixels above the horizon.
    int white = 0;
    for (int y = 100; y < 425; y++)
        for (int x = 0; x < 1280; x++)
        {
            const unsigned char* p = image->data(x, image->t() - 1 - y);
            if (p[0] > 185 && p[1] > 185 && p[2] > 185 && std::abs(p[0] - p[2]) < 30)
                ++white;
        }
    EXPECT_GT(white, 300) << "the turbines stand out against the sky";
}

TEST_F(IslandPicture, ATransmissionTowerWithItsDamageShown)
{
    SetDayNight(DAYNIGHT_DAY);
    ASSERT_NE(g_pSCN_INS, nullptr);
    const CTransmissionLine* line = g_pSCN_INS->GetLine(1);
    const TDamageSpot& d = line->m_Spots[1];
    // From the corroded brace's view point, looking at it: the upper arm and insulators fill
    // the picture; with the damage shown the rust colour is there, without it not.
    const TVec3 eye{d.view[0], d.view[1], d.view[2]}, at{d.spot[0], d.spot[1], d.spot[2]};
    auto rusty = [](const osg::Image& image) {
        int n = 0;
        for (int y = 0; y < image.t(); y += 2)
            for (int x = 0; x < image.s(); x += 2)
            {
                const unsigned char* p = image.data(x, y);
                if (p[0] > 140 && p[0] > p[1] + 40 && p[1] > p[2] + 20)
                    ++n;
            }
        return n;
    };
    for (auto& line : g_pSCN_INS->m_Damage)
        for (int& k : line)
            k = 0;
    g_pSCN_INS->Apply();
    const int sound = rusty(*CSitePicture::Picture(nullptr, eye, at));
    for (auto& line : g_pSCN_INS->m_Damage)
        for (int& k : line)
            k = 1;
    g_pSCN_INS->Apply();
    const int damaged = rusty(*CSitePicture::Picture("Island_TowerDamage.png", eye, at));
    EXPECT_GT(damaged, sound + 20) << "the damage shows";
}
