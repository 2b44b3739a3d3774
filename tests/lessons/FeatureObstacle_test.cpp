// The obstacles: a held move ends after its time with the obstacle still standing, a free one
// eases to the target, and stopping takes the collision geometry out with the object. The
// features with scene objects let go of them when the scene is replaced.
#include <gtest/gtest.h>

#include "LessonFakes.h"

#include "core/DirTable.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/Col_DB_Scene.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_FeatureObstacle.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;

class ObstacleTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        m_Saved3D = g_DirTable[DIR_3D];
        g_DirTable[DIR_3D] = KORVANE_DATA_DIR;
        m_Scene.Init();
        m_pSavedScene = g_pScene;
        g_pScene = &m_Scene;
        obstacle = GetObstacleFeature(1);
        ASSERT_NE(nullptr, obstacle);
        obstacle->Start("Post_3m.ive");
        ASSERT_NE(nullptr, obstacle->object);
    }
    void TearDown() override
    {
        obstacle->Stop();
        g_pScene = m_pSavedScene;
        g_DirTable[DIR_3D] = m_Saved3D;
        LessonTest::TearDown();
    }
    void Steps(float seconds)
    {
        for (int i = 0; i < (int)(seconds * 60.0f + 0.5f); ++i)
            obstacle->Step(kDt);
    }
    // The height of the first thing a segment falling through (x, y) from 10 m meets; the
    // database's ground plane at 0 when nothing stands there.
    float TopAt(float x, float y)
    {
        TVec3 hit;
        SceneCollisionDB(&m_Scene)->IntersectSegment(0xffff, TVec3{x, y, 10}, TVec3{x, y, -1}, &hit, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, true);
        return hit.z;
    }
    CScene m_Scene;
    CScene* m_pSavedScene = nullptr;
    const char* m_Saved3D = nullptr;
    CLessonFeature_Obstacle* obstacle = nullptr;
};
}  // namespace

TEST_F(ObstacleTest, AHeldMoveEndsAfterItsTimeWithTheObstacleStillWhereItStood)
{
    obstacle->SetPose(TVec3{0, 0, 0}, TVec3{0, 0, 0});
    obstacle->moveFrom = obstacle->position;
    obstacle->moveTo = TVec3{6, 0, 0};
    obstacle->moveTime = 2.0f;
    obstacle->moving = true;
    obstacle->holdPosition = true;
    Steps(1.0f);
    EXPECT_TRUE(obstacle->moving);
    EXPECT_EQ(0.0f, obstacle->object->GetPosition().x);
    Steps(1.1f);
    EXPECT_FALSE(obstacle->moving);
    EXPECT_EQ(0.0f, obstacle->object->GetPosition().x);

    // Let go, the same move eases out to the target and stops there.
    obstacle->holdPosition = false;
    obstacle->moving = true;
    Steps(1.0f);
    EXPECT_NEAR(3.0f, obstacle->object->GetPosition().x, 0.05f);
    Steps(1.5f);
    EXPECT_FALSE(obstacle->moving);
    EXPECT_FLOAT_EQ(6.0f, obstacle->object->GetPosition().x);
}

TEST_F(ObstacleTest, ThePostCollidesWhereItStandsAndStoppingTakesItsCollisionAway)
{
    const int before = SceneColScene(&m_Scene)->GetCount();
    obstacle->SetPose(TVec3{20, 30, 0}, TVec3{0, 0, 0});
    obstacle->fixedY = 5.0f;   // pinned to y = 5
    Steps(kDt);
    EXPECT_NEAR(3.0f, TopAt(20, 5), 0.01f);   // the post's top
    EXPECT_EQ(0.0f, TopAt(20, 30));
    EXPECT_EQ(0.0f, TopAt(0, 0));

    obstacle->Stop();
    EXPECT_EQ(nullptr, obstacle->object);
    EXPECT_EQ(before - 1, SceneColScene(&m_Scene)->GetCount());
    EXPECT_EQ(0.0f, TopAt(20, 5));
    Steps(1.0f);   // nothing left to place
    CStr dump;
    obstacle->Dump(dump);
    EXPECT_NE(nullptr, strstr(dump.Get(), "Hide(1)"));
}

TEST_F(ObstacleTest, FeaturesLetGoOfTheObjectsOfASceneThatWasReplaced)
{
    obstacle->Stop();
    // A scenario's scene with an obstacle, the arrows (objects and shadows) and two cyclists in it.
    CScene* old = new CScene;
    old->Init();
    g_pScene = old;
    obstacle->Start("Post_3m.ive");
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    arrows->Activate();
    CLessonFeature_IntrusionGnd* bikes = GetIntrusionGndFeature();
    bikes->Start(2);
    ASSERT_NE(nullptr, obstacle->object);
    ASSERT_NE(nullptr, arrows->arrows[CLessonFeature_DirectionArrows::SLOT_HEADING].shadow);
    ASSERT_NE(nullptr, bikes->bikes[1].object);

    // The next scenario replaces the scene: its objects and nodes go with it.
    g_pScene = &m_Scene;
    delete old;
    g_pLessonFeatures->ForgetScene();
    EXPECT_EQ(nullptr, obstacle->object);
    for (const CLessonFeature_DirectionArrows::TArrow& a : arrows->arrows)
    {
        EXPECT_EQ(nullptr, a.object);
        EXPECT_EQ(nullptr, a.shadow);
    }
    EXPECT_EQ(nullptr, bikes->bikes[1].object);

    // Stopping and running them afterwards touches nothing of the new scene.
    const int objects = SceneColScene(&m_Scene)->GetCount();
    g_pLessonFeatures->Run();
    g_pLessonFeatures->Stop();
    EXPECT_EQ(objects, SceneColScene(&m_Scene)->GetCount());
}
