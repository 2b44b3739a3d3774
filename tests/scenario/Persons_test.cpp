// The people-safety monitor on its own: which people it watches, and how it classifies a model
// against the minimum distance and the one-to-one rule.
#include "ScenarioFixture.h"
#include "core/ConfigSet.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_Persons.h"

namespace
{
class Persons : public scntest::CScenarioFixture
{
protected:
    void SetUp() override
    {
        CScenarioFixture::SetUp();
        g_pConfigPropertySet = &m_Config;
        m_Config.m_bRestrictionsPersonsDistanceEn = true;
        m_Config.m_PersonsNonLowSpeedModeMinDist = 30.0f;
        m_Config.m_PersonsLowSpeedModeMinDist = 10.0f;
        m_Config.m_PersonsCloseProximityDist = 50.0f;
        m_Scene.Init();
    }
    void TearDown() override
    {
        g_pConfigPropertySet = nullptr;
        CScenarioFixture::TearDown();
    }
    CSceneObject* AddObject(const TVec3& at, int kind)
    {
        CSceneObject* o = m_Scene.CreateSceneObject(0, "Island_Tree.ive", kind, 0, true, false);
        o->SetPosition(at, false);
        return o;
    }

    CPropertySet_Config m_Config;
    CScene m_Scene;
    CPersons m_Persons;
};

TEST_F(Persons, ClassifiesByMinimumDistanceAndTheOneToOneRule)
{
    AddObject({0, 0, 0}, SCENE_KIND_PEOPLE);
    m_Persons.CollectFromScene(&m_Scene);
    ASSERT_EQ(m_Persons.GetCount(), 1);
    struct
    {
        TVec3 model;
        bool lowSpeed;
        int result;
    } cases[] = {
        {{40, 0, 50}, false, PERSONS_RULE11_VIOLATION},    // higher than away
        {{40, 0, 30}, false, PERSONS_NO_VIOLATION},
        {{0, 40, 40}, false, PERSONS_NO_VIOLATION},        // exactly as high as away
        {{20, 0, 0}, false, PERSONS_DISTANCE_VIOLATION},
        {{20, 0, 500}, false, PERSONS_DISTANCE_VIOLATION},
        {{20, 0, 0}, true, PERSONS_NO_VIOLATION},          // the low-speed minimum is 10 m
        {{20, 0, 30}, true, PERSONS_RULE11_VIOLATION},
        {{60, 0, 100}, false, PERSONS_NO_VIOLATION},       // out of close proximity
        {{30, 40, 1000}, false, PERSONS_NO_VIOLATION},     // 50 m: out
    };
    for (const auto& c : cases)
    {
        m_Persons.Evaluate(c.model, c.lowSpeed);
        EXPECT_EQ(m_Persons.GetWorstResult(), c.result) << c.model.x << ", " << c.model.y << ", " << c.model.z;
    }
}

TEST_F(Persons, AModelBelowAPersonOnAHillOrStraightAboveWithNoMinimumIsJudgedByItsHeight)
{
    AddObject({0, 0, 100}, SCENE_KIND_PEOPLE);
    m_Persons.CollectFromScene(&m_Scene);
    m_Persons.Evaluate({40, 0, 0}, false);   // 100 m below him, 40 m away
    EXPECT_EQ(m_Persons.GetWorstResult(), PERSONS_NO_VIOLATION);

    m_Config.m_PersonsNonLowSpeedModeMinDist = 0.0f;
    m_Persons.Evaluate({0, 0, 110}, false);  // straight above him
    EXPECT_EQ(m_Persons.GetWorstResult(), PERSONS_RULE11_VIOLATION);
    m_Persons.Evaluate({0, 0, 100}, false);  // at his feet's height, on the spot
    EXPECT_EQ(m_Persons.GetWorstResult(), PERSONS_NO_VIOLATION);
}

TEST_F(Persons, WatchesTheFirstTwentyShownPeopleAndKeepsTheWorst)
{
    AddObject({0, 0, 0}, SCENE_KIND_TREES);
    CSceneObject* hidden = AddObject({1, 1, 0}, SCENE_KIND_PEOPLE);
    hidden->SetHidden(true);
    for (int i = 0; i < 25; i++)
        AddObject({100.0f * i, 0, 0}, SCENE_KIND_PEOPLE);
    m_Persons.CollectFromScene(&m_Scene);
    ASSERT_EQ(m_Persons.GetCount(), CPersons::MAX_PERSONS);
    EXPECT_EQ(m_Persons.GetPerson(0).position.x, 0.0f) << "the tree and the hidden person are not watched";
    EXPECT_EQ(m_Persons.GetPerson(19).position.x, 1900.0f);

    m_Persons.Evaluate({1910, 0, 0}, false);     // near the 20th
    EXPECT_EQ(m_Persons.GetWorstResult(), PERSONS_DISTANCE_VIOLATION);
    EXPECT_EQ(m_Persons.GetPerson(0).result, PERSONS_NO_VIOLATION);
    m_Persons.Evaluate({2400, 0, 0}, false);     // near the 25th, which is not watched
    EXPECT_EQ(m_Persons.GetWorstResult(), PERSONS_NO_VIOLATION);

    CStr text;
    m_Persons.DebugText(text);
    EXPECT_NE(std::string(text.Get()).find("[19] [1900.0, 0.0, 0.0] dist(500.0) Offense(NO_VIOLATION)"),
              std::string::npos)
        << text.Get();
}
}  // namespace
