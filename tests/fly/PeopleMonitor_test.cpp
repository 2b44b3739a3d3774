// The people-safety monitor on the Island: the spectators it watches, the models it judges and
// how often its results change.
#include "../model/EnglishEnums.h"
#include "FlyFixture.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_Persons.h"

namespace
{
using flytest::CFlyFixture;

class PeopleMonitor : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        m_Config.m_bRestrictionsPersonsDistanceEn = true;
        m_Config.m_PersonsNonLowSpeedModeMinDist = 30.0f;
        m_Config.m_PersonsLowSpeedModeMinDist = 30.0f;
        m_Config.m_PersonsCloseProximityDist = 50.0f;
        // The model's category (fixed wing or not) is read through the enumerations.
        ASSERT_TRUE(m_Enums.Load());
    }
    CPersons& Monitor() { return *g_pScenario->GetPersons(); }
    // The model put at a point with the application clock moved on, then the monitor's frame.
    int At(const TVec3& p, double later_s)
    {
        Body().m_Position = p;
        Body().UpdateCGWorldPosition();
        g_AppTime += later_s;
        Monitor().Update();
        return Monitor().GetWorstResult();
    }
    // A spectator's position.
    TVec3 Spectator() const
    {
        const CScenarioConfig& config = g_pScenario->GetConfig();
        int cursor = 0;
        const int i = config.FindFeatureInstance("Island_Spectator", cursor);
        return i >= 0 ? config.m_pFeatures[i]->m_pSceneObject->GetPosition() : TVec3{};
    }

    modeltest::CEnglishEnums m_Enums;
};

TEST_F(PeopleMonitor, TheIslandsSpectatorsStandWellAwayFromEveryStartRow)
{
    Enter();
    ASSERT_GE(Monitor().GetCount(), 3);
    for (int i = 0; i < Monitor().GetCount(); i++)
        for (int row = 0; row < g_pScenario->GetStartRowCount(); row++)
            for (int v = 0; v < SCN_VARIANT_COUNT; v++)
            {
                const TVec3 d = g_pScenario->GetStartVariant(row, v).modelPos - Monitor().GetPerson(i).position;
                EXPECT_GE(std::sqrt(d.x * d.x + d.y * d.y), 50.0f) << "person " << i << ", row " << row;
            }
}

TEST_F(PeopleMonitor, AMultirotorIsJudgedAboutOnceASecond)
{
    Enter("Quad450");
    const TVec3 s = Spectator();
    EXPECT_EQ(At(s + TVec3{0, 45, 2}, 1.2), PERSONS_NO_VIOLATION);
    EXPECT_EQ(At(s + TVec3{0, 20, 2}, 0.5), PERSONS_NO_VIOLATION) << "the check is not due";
    EXPECT_EQ(At(s + TVec3{0, 20, 2}, 0.5), PERSONS_NO_VIOLATION);
    EXPECT_EQ(At(s + TVec3{0, 20, 2}, 0.2), PERSONS_DISTANCE_VIOLATION) << "1.2 s after the last check";
    EXPECT_EQ(At(s + TVec3{0, 40, 60}, 1.2), PERSONS_RULE11_VIOLATION);

    m_Config.m_bRestrictionsPersonsDistanceEn = false;
    EXPECT_EQ(At(s + TVec3{0, 20, 2}, 1.2), PERSONS_NOT_CALCULATED);
}

TEST_F(PeopleMonitor, AFixedWingIsNotJudged)
{
    Enter("Trainer40");
    EXPECT_EQ(At(Spectator() + TVec3{0, 10, 2}, 1.2), PERSONS_NOT_CALCULATED);
}
}  // namespace
