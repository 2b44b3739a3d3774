// The model's DOF-transform and MultiSwitch lists, and the ground shadow's quad.
#include <cmath>

#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>
#include <gtest/gtest.h>

#include "core/StrList.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "SceneTestUtil.h"

namespace
{
class NodeListTest : public scenetest::CSceneDataFixture
{
protected:
    void SetUp() override
    {
        CSceneDataFixture::SetUp();
        m_Scene.Init();
        m_pModel = m_Scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 1, false, false);
    }
    CScene m_Scene;
    CSceneObject* m_pModel = nullptr;
};
}

TEST_F(NodeListTest, DOFPairsAreFoundByExactNameWithTheirCollisionTwins)
{
    CDOFTransformList dofs;
    dofs.Build(m_pModel);
    CStringListDynamic names;
    dofs.ListNames(&names);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_STREQ(names.GetString(0), "AileronL");
    EXPECT_STREQ(names.GetString(1), "AileronR");
    EXPECT_STREQ(names.GetString(2), "Elevator");
    EXPECT_EQ(dofs.Find("Aileron"), nullptr);
    EXPECT_EQ(dofs.Find("elevator"), nullptr) << "names are case-sensitive";

    CDOFTransformPair* elevator = dofs.Find("Elevator");
    ASSERT_NE(elevator, nullptr);
    ASSERT_NE(elevator->m_pCollision, nullptr);
    EXPECT_NE(elevator->m_pCollision, elevator->m_pRender);
    EXPECT_TRUE(elevator->SetRotation(0.3f));
    EXPECT_FALSE(elevator->SetRotation(0.3f)) << "an unchanged angle is skipped";
    EXPECT_EQ(elevator->m_pRender->getCurrentHPR(), osg::Vec3(0, 0.3f, 0));
    EXPECT_EQ(elevator->m_pCollision->getCurrentHPR(), osg::Vec3(0, 0.3f, 0));
    EXPECT_TRUE(elevator->SetTranslation(0.02f));
    EXPECT_EQ(elevator->m_pCollision->getCurrentTranslate(), osg::Vec3(0.02f, 0, 0));
    const TVec3 pivot = elevator->GetPivot();
    EXPECT_NEAR(pivot.y, -0.7f, 1e-6f);
    EXPECT_NEAR(pivot.z, 0.29f, 1e-6f);
}

TEST_F(NodeListTest, ADOFOnlyInTheRenderGraphHasNoCollisionTwin)
{
    // Model loaded without collision: its collision graph is empty.
    CSceneObject* plain = m_Scene.CreateSceneObject(1, "Model.ive", SCENE_KIND_OBSTAC, 0, true, false);
    CDOFTransformList dofs;
    dofs.Build(plain);
    CDOFTransformPair* aileron = dofs.Find("AileronR");
    ASSERT_NE(aileron, nullptr);
    EXPECT_EQ(aileron->m_pCollision, nullptr);
    EXPECT_TRUE(aileron->SetRotation(-0.2f));
    EXPECT_EQ(aileron->m_pRender->getCurrentHPR(), osg::Vec3(0, -0.2f, 0));
}

TEST_F(NodeListTest, MultiSwitchListFollowsVisitOrderAndSwitchesAllChildren)
{
    CDOFTransformList switches;
    switches.BuildMultiSwitchList(m_pModel);
    CStringListDynamic names;
    switches.ListNames(&names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_STREQ(names.GetString(0), "RetractGear");
    EXPECT_STREQ(names.GetString(1), "Enhance");
    CMultiSwitchRecord* gear = switches.FindMultiSwitch("RetractGear");
    ASSERT_NE(gear, nullptr);
    OSG_SetMultiSwitch(gear, false);
    EXPECT_FALSE(gear->m_pSwitch->getValue(0, 0));
    OSG_SetMultiSwitch(gear, true);
    EXPECT_TRUE(gear->m_pSwitch->getValue(0, 0));
    switches.DeleteAllAndClear();
    EXPECT_EQ(switches.GetCount(), 0);
}

TEST_F(NodeListTest, ShadowColourSizeAndPlacement)
{
    CShadow shadow;
    shadow.Init("Sh-Model.tga", &m_Scene);
    ASSERT_NE(shadow.GetSwitch(), nullptr);
    EXPECT_EQ(shadow.GetSwitch()->getParent(0), m_Scene.GetFarPart());
    EXPECT_EQ(shadow.GetSwitch()->getParent(1), m_Scene.GetNearPart());
    const osg::Vec4Array* colours = static_cast<const osg::Vec4Array*>(shadow.GetGeometry()->getColorArray());
    shadow.SetIntensity(1);   // unchanged: the built grey 0.3 stays
    EXPECT_FLOAT_EQ((*colours)[0].r(), 0.3f);
    shadow.SetIntensity(0.5f);
    EXPECT_FLOAT_EQ((*colours)[0].g(), 0.25f);

    TVec3 ground, up;
    ground.Set(5, 6, 1);
    up.Set(0, 0, 1);
    shadow.Place(ground, up, 0, 0, HALF_PI_F, 2.0f, 0, 0);
    const osg::Matrix& m = shadow.GetTransform()->getMatrix();
    const osg::Vec3Array* v = static_cast<const osg::Vec3Array*>(shadow.GetGeometry()->getVertexArray());
    EXPECT_FLOAT_EQ((*v)[2].x(), 1.0f) << "size 2: corners at +-1";
    EXPECT_NEAR(osg::Vec3(m(0, 0), m(0, 1), m(0, 2)).length(), 0.0f, 1e-6f) << "roll 90 degrees: no width";
    EXPECT_NEAR(osg::Vec3(m(1, 0), m(1, 1), m(1, 2)).length(), 1.0f, 1e-6f);
    EXPECT_EQ(m.getTrans(), osg::Vec3d(5, 6, 1));

    shadow.SetHidden(true);
    EXPECT_FALSE(shadow.GetSwitch()->getValue(0));
    osg::ref_ptr<osg::Switch> node = shadow.GetSwitch();
    shadow.Detach();
    EXPECT_EQ(node->getNumParents(), 0u);
}

TEST(SceneShadow, WithoutASceneOnlyTheValuesAreKept)
{
    CShadow shadow;
    shadow.Init("Sh-Model.tga", nullptr);
    shadow.SetIntensity(0.5f);
    shadow.SetSize(3);
    TVec3 ground, up;
    up.Set(0, 0, 1);
    shadow.Place(ground, up, 0, 0, 0, 3, 0, 0);
    EXPECT_EQ(shadow.GetSwitch(), nullptr);
    EXPECT_EQ(shadow.GetIntensity(), 0.5f);
    EXPECT_EQ(shadow.GetSize(), 3.0f);
}
